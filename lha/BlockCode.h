#pragma once
// One block of the -lh5- to -lh7- format as the encoder writes it: the symbol
// counts of its steps, the Huffman codes built from them, what the block costs
// in bits (count, code tables and data), and the block itself.

#include "lha/BitWriter.h"
#include "lha/HuffmanEncoder.h"
#include "lha/OptimalParser.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace lha {

// How often each symbol occurs in a run of steps.
struct Statistics {
    std::array<uint32_t, kLiteralSymbols> literal{};
    std::array<uint32_t, kMaxPositionSymbols> position{};
    size_t steps = 0;

    void Add(const Step& step) {
        ++literal[step.symbol];
        if (step.IsMatch()) ++position[PositionSymbol(step.offset)];
        ++steps;
    }
    void Add(const Step* steps, size_t count) {
        for (size_t i = 0; i < count; ++i) Add(steps[i]);
    }
    void Add(const Statistics& other);
};

class BlockCode {
public:
    // A block holds at most this many steps (its count field has 16 bits).
    static constexpr size_t kMaxSteps = 65535;

    // `positionSymbols`: how many the method's window needs; `positionBits`:
    // the width of the position table's count field.
    BlockCode(unsigned positionSymbols, unsigned positionBits);

    // Builds the codes for steps with these counts.
    void Build(const Statistics& counts);
    // Bits of a block of steps with these counts, coded with the built codes.
    uint64_t Bits(const Statistics& counts) const;
    // Builds the codes for `counts` and returns the bits of their block.
    uint64_t BuildAndMeasure(const Statistics& counts) {
        Build(counts);
        return Bits(counts);
    }
    // Builds the codes that make the block smallest: a shorter longest code
    // costs more bits in the data, but may save more in the code tables.
    void BuildSmallest(const Statistics& counts);
    void Write(BitWriter& bits, const Step* steps, size_t count);

    // Prices for parsing the next steps with these codes in mind; a symbol
    // without a code is priced as a rare one.
    void GetPrices(Prices& prices) const;
    // Prices before any block has been built, for parsing `sample`: each
    // byte as a literal by how often it comes in it; with no sample, eight
    // bits each, as in data that does not compress.
    static void InitialPrices(std::span<const uint8_t> sample, Prices& prices);

private:
    static constexpr unsigned kLengthItemPasses = 3;
    // A literal code length or a run of zero lengths, as the code-length code codes it.
    struct LengthItem {
        uint8_t symbol;
        uint8_t extraBits;
        uint16_t extra;
    };

    void BuildLiteralCode(const Statistics& counts, unsigned maxLength, unsigned itemPasses = 1);
    void BuildLengthItems(unsigned passes);
    void CutLengths(const uint32_t runPrices[3], std::vector<LengthItem>& items);
    template <class Sink>
    void WriteTables(Sink& bits, size_t count) const;
    template <class Sink>
    void WriteLiteralCode(Sink& bits) const;
    template <class Sink>
    static void WriteSmallCode(Sink& bits, const HuffmanCode& code, unsigned countBits, unsigned zeroRunAfter);

    unsigned positionSymbols_;
    unsigned positionBits_;
    HuffmanCode literalCode_, positionCode_, lengthCode_;
    std::vector<LengthItem> lengthItems_;
    HuffmanCode trialLengthCode_;
    std::vector<LengthItem> trialItems_;
    // The cheapest cuts of runs of n zeros into single zeros and short runs,
    // at the prices last asked for, worked out up to n = known.
    struct RunCuts {
        uint32_t prices[3] = {};
        size_t known = 0;
        uint32_t cheapest[kLiteralSymbols + 1] = {};
        uint8_t lastRun[kLiteralSymbols + 1] = {};  // the last short run's length, or 0: a single zero
    } runCuts_;
};

}  // namespace lha
