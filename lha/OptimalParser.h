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

using lzh::kLiteralSymbols;
using lzh::kMaxPositionSymbols;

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

    bool operator==(const Prices&) const = default;
};

// How far the search of a stretch looks. A match of `shallow.nice` bytes
// ends the search at its first position, and the positions inside it are not
// searched: fast, and what is lost is little where long matches are few
// (program code, small texts). Where they cover much of the data (tables of
// symbols and strings, records that differ in a few bytes, long texts that
// repeat themselves) the nearest long match is not the longest and better
// ones start inside it: the loss is several percent. So each segment of a
// stretch is searched shallow or deep by what the segment before showed:
// the share of it that long matches covered, and how much longer the
// matches were that a deep search found at their starts (a second look made
// there whenever the search is shallow). Where a segment goes deep for its
// long matches alone, the positions inside one found are searched with
// fewer candidates: most of what they find is the rest of that match, and
// in a deep segment the positions inside a match somewhat shorter than
// `deep.nice` are not searched either: pricing every length of the long
// matches found there costs more than what they add. The choice depends on
// the stretch's data alone, so the output is the same whatever thread
// searches it and in whatever order.
struct SearchDepth {
    HashChain::Limits shallow, deep;  // the same: no adapting
    HashChain::Limits inside;         // with the same `nice` as `deep`
    unsigned coveredShare;  // percent of a segment in long matches from which the next is searched deep
    unsigned gainedShare;   // percent of a segment that the second looks added, from which likewise
    unsigned deepPassedOver;  // in a deep segment, a match this long (at most deep.nice) has its positions passed over
};

// A stretch of input searched by a match finder: its bytes and the matches
// found at each of its positions. Searching one stretch needs nothing of the
// parse of another, so stretches can be searched side by side.
class Stretch {
public:
    // At most `capacity` bytes, after at most `history` bytes of the window
    // before them, and before at most `lookahead` bytes of what follows.
    Stretch(size_t capacity, size_t history, size_t lookahead);

    // Takes a copy of the `size` bytes at `bytes`, and of the `history`
    // bytes before them and the `ahead` bytes after them.
    void Assign(const uint8_t* bytes, size_t history, size_t size, size_t ahead);

    // Searches the stretch with `finder`, which must not be used elsewhere
    // meanwhile, as deep as `depth` says. Beyond the first position of a
    // match of the limits' `nice` bytes or more, nothing is searched.
    void Collect(HashChain& finder, const SearchDepth& depth);

    size_t Size() const { return size_; }
    const uint8_t* Bytes() const { return input_.data() + history_; }  // Size() of them

private:
    friend class OptimalParser;

    std::vector<uint8_t> input_;  // history, the stretch, what follows, and the finder's slack
    size_t history_ = 0, size_ = 0, ahead_ = 0;
    std::vector<uint32_t> first_;  // index of each position's first match; one more at the end
    std::vector<Match> matches_;  // with room for a search's matches after those kept
};

class OptimalParser {
public:
    // Stretches of at most `capacity` bytes.
    explicit OptimalParser(size_t capacity);

    // Appends to `steps` the cheapest coding of the stretch's bytes from
    // `begin` to `end`, and returns its price in bits.
    uint64_t Parse(const Stretch& stretch, size_t begin, size_t end, const Prices& prices, std::vector<Step>& steps);

private:
    // Lengths are priced four at a time: the last four of a match may reach
    // this many past it, and past the end of the stretch.
    static constexpr size_t kLaneSlack = 3;

    std::vector<uint32_t> cost_;    // bits to reach each position
    std::vector<uint32_t> choice_;  // how: 0 a literal, else offset << 9 | length
    std::vector<Step> reversed_;
    std::array<uint32_t, HashChain::kMaxMatch + 1 + kLaneSlack> lengthPrices_{};  // by length
};

}  // namespace lha
