#pragma once
// LZ77 optimal parsing for the encoder: a stretch of input is read through the
// match finder once, keeping the matches found at each position; then the
// cheapest way to code any part of it, as literals and matches priced in bits
// by code lengths, is the shortest path through its positions. Parsing again
// with other prices needs no new search.

#include "lha/HashChain.h"
#include "lha/LzhDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha {

constexpr unsigned kLiteralSymbols = LzhDecoder::kLiteralSymbols;
constexpr unsigned kMaxPositionSymbols = LzhDecoder::kMaxPositionSymbols;

// One coded item: a byte (symbol < 256), or a match of length symbol - 253
// whose distance less one is `offset`.
struct Step {
    uint16_t symbol;
    uint16_t offset;

    bool IsMatch() const { return symbol >= 256; }
    unsigned Length() const { return IsMatch() ? symbol - 256u + HashChain::kMinMatch : 1; }
};

// The position symbol of a distance: the number of bits of distance - 1.
inline unsigned PositionSymbol(unsigned offset) {
    return offset == 0 ? 0 : 32 - static_cast<unsigned>(__builtin_clz(offset));
}
// Bits that follow a position symbol's code.
inline unsigned PositionExtraBits(unsigned position) { return position > 1 ? position - 1 : 0; }

// What each symbol is expected to cost, in bits.
struct Prices {
    std::array<uint32_t, kLiteralSymbols> literal;
    std::array<uint32_t, kMaxPositionSymbols> position;  // with the extra bits
};

// A stretch of input read through the match finder: its bytes and the
// matches found at each of its positions. Collecting one stretch needs nothing
// of the parse of the one before, so the two can run side by side.
class Stretch {
public:
    // At most `capacity` bytes.
    explicit Stretch(size_t capacity);

    // Reads the next stretch through `finder`, adding every position to its
    // chains; returns its size (0 at the end of the data). Beyond the first
    // position of a match of `limits.nice` bytes or more, nothing is searched.
    size_t Collect(HashChain& finder, const HashChain::Limits& limits);

    size_t Size() const { return size_; }

private:
    friend class OptimalParser;

    // A match found: offset (distance less one) << 8 | length - kMinMatch.
    static uint32_t Pack(const Match& match) {
        return (match.distance - 1) << 8 | (match.length - HashChain::kMinMatch);
    }

    const size_t capacity_;
    size_t size_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> first_;  // index of each position's first match; one more at the end
    std::vector<uint32_t> matches_;
};

class OptimalParser {
public:
    // Stretches of at most `capacity` bytes.
    explicit OptimalParser(size_t capacity);

    // Appends to `steps` the cheapest coding of the stretch's bytes from
    // `begin` to `end`.
    void Parse(const Stretch& stretch, size_t begin, size_t end, const Prices& prices, std::vector<Step>& steps);

private:
    std::vector<uint32_t> cost_;    // bits to reach each position
    std::vector<uint32_t> choice_;  // how: 0 a literal, else offset << 9 | length
    std::vector<Step> reversed_;
};

}  // namespace lha
