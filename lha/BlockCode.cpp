#include "lha/BlockCode.h"

#include "lha/Huffman.h"
#include "lha/LzhFormat.h"

#include <algorithm>
#include <array>

namespace lha {

namespace {

using lzh::kLengthSymbols;
using lzh::kLengthCountBits;
using lzh::kLiteralCountBits;
using lzh::kLengthZeroRunAfter;
constexpr unsigned kCountBits = lzh::kBlockCountBits;

// Stands in for BitWriter where only the number of bits matters.
struct BitCounter {
    uint64_t bits = 0;
    void Put(uint32_t, unsigned count) { bits += count; }
};

// A symbol without a code in the last block is priced a little above the
// rarest symbol that had one.
void CodePrices(const HuffmanCode& code, size_t count, uint32_t singlePrice, uint32_t* prices) {
    if (code.IsSingle()) {
        for (size_t i = 0; i < count; ++i) prices[i] = i == code.Single() ? 1 : singlePrice;
        return;
    }
    const unsigned longest = code.Longest();
    for (size_t i = 0; i < count; ++i) {
        unsigned length = code.Length(static_cast<unsigned>(i));
        prices[i] = length ? length : longest + 2;
    }
}

// The longest-code limit, from `longest` down to the least that `used`
// symbols allow, for which `bits(limit)` is smallest. `longest`: the longest
// code under no tighter limit, which every limit above it leaves as it is.
template <class Bits>
unsigned SmallestLimit(size_t used, unsigned longest, Bits bits) {
    unsigned best = std::max(longest, 1u);
    uint64_t bestBits = bits(best);
    for (unsigned limit = best - 1; limit > 0 && (size_t{1} << limit) >= used; --limit) {
        uint64_t n = bits(limit);
        if (n < bestBits) bestBits = n, best = limit;
    }
    return best;
}

size_t UsedSymbols(const uint32_t* counts, size_t size) {
    return static_cast<size_t>(std::count_if(counts, counts + size, [](uint32_t n) { return n != 0; }));
}

}  // namespace

void Statistics::Add(const Statistics& other) {
    for (size_t i = 0; i < literal.size(); ++i) literal[i] += other.literal[i];
    for (size_t i = 0; i < position.size(); ++i) position[i] += other.position[i];
    steps += other.steps;
}

BlockCode::BlockCode(unsigned positionSymbols, unsigned positionBits)
    : positionSymbols_(positionSymbols), positionBits_(positionBits) {}

void BlockCode::Build(const Statistics& counts) {
    positionCode_.Build(counts.position.data(), positionSymbols_);
    BuildLiteralCode(counts, kMaxCodeLength);
}

void BlockCode::BuildSmallest(const Statistics& counts) {
    Build(counts);
    auto positionBits = [&](unsigned limit) {
        positionCode_.Build(counts.position.data(), positionSymbols_, limit);
        return Bits(counts);
    };
    positionCode_.Build(counts.position.data(), positionSymbols_,
                        SmallestLimit(UsedSymbols(counts.position.data(), positionSymbols_),
                                      positionCode_.Longest(), positionBits));
    auto literalBits = [&](unsigned limit) {
        BuildLiteralCode(counts, limit);
        return Bits(counts);
    };
    const unsigned longest = literalCode_.Longest();
    BuildLiteralCode(counts, SmallestLimit(UsedSymbols(counts.literal.data(), kLiteralSymbols), longest, literalBits),
                     kLengthItemPasses);
}

void BlockCode::BuildLiteralCode(const Statistics& counts, unsigned maxLength, unsigned itemPasses) {
    literalCode_.Build(counts.literal.data(), kLiteralSymbols, maxLength);
    BuildLengthItems(itemPasses);
}

// The literal code's lengths, run-length coded: symbols 0 to 2 stand for runs
// of zero lengths (1; 3 to 18; 20 to 531), symbol k + 2 for length k. How a
// run of zeros is best cut depends on the code of these symbols, and that on
// the cuts: from even prices, cut again with the prices of the code that came
// out, while that makes the lengths and their code cost fewer bits (a few
// bits a block: only for the block as written).
void BlockCode::BuildLengthItems(unsigned passes) {
    lengthItems_.clear();
    if (literalCode_.IsSingle()) return;
    uint32_t runPrices[3] = {2, 2, 2};
    uint64_t bits = UINT64_MAX;
    for (unsigned pass = 0; pass < passes; ++pass) {
        CutLengths(runPrices, trialItems_);
        uint32_t frequencies[kLengthSymbols] = {};
        for (const LengthItem& item : trialItems_) ++frequencies[item.symbol];
        trialLengthCode_.Build(frequencies, kLengthSymbols);
        BitCounter counter;
        WriteSmallCode(counter, trialLengthCode_, kLengthCountBits, kLengthZeroRunAfter);
        for (const LengthItem& item : trialItems_) counter.bits += trialLengthCode_.Length(item.symbol) + item.extraBits;
        const uint64_t trialBits = counter.bits;
        if (trialBits >= bits) break;
        bits = trialBits;
        lengthItems_.swap(trialItems_);
        std::swap(lengthCode_, trialLengthCode_);
        for (unsigned symbol = 0; symbol < 3; ++symbol)
            runPrices[symbol] = lengthCode_.IsSingle() ? (symbol == lengthCode_.Single() ? 1 : 8)
                                                       : (lengthCode_.Length(symbol) ? lengthCode_.Length(symbol) : 8);
    }
}

// Cuts each run of zero lengths into the items that cost least at these
// prices of symbols 0 to 2 (their extra bits added).
void BlockCode::CutLengths(const uint32_t runPrices[3], std::vector<LengthItem>& items) {
    if (!std::equal(runPrices, runPrices + 3, runCuts_.prices)) {
        std::copy_n(runPrices, 3, runCuts_.prices);
        runCuts_.known = 0;
    }
    const uint32_t shortRun = runPrices[1] + 4, longRun = runPrices[2] + kLiteralCountBits;
    items.clear();
    const size_t count = literalCode_.UsedCount();
    const uint8_t* lengths = literalCode_.Lengths();
    for (size_t i = 0; i < count;) {
        if (lengths[i] != 0) {
            items.push_back({static_cast<uint8_t>(lengths[i++] + 2), 0, 0});
            continue;
        }
        size_t run = 0;
        while (i < count && lengths[i] == 0) ++i, ++run;
        // Each zero costs at least a single zero's price or an eighteenth of
        // a short run's: far enough beyond that, a long run is cheaper.
        const bool farBeyond = run >= 20 && run * std::min(runPrices[0] * 18, shortRun) > 18 * longRun;
        for (; !farBeyond && runCuts_.known < run; ++runCuts_.known) {
            const size_t n = runCuts_.known + 1;
            uint32_t& cheapest = runCuts_.cheapest[n];
            cheapest = runCuts_.cheapest[n - 1] + runPrices[0];
            runCuts_.lastRun[n] = 0;
            for (size_t k = 3; k <= std::min<size_t>(18, n); ++k) {
                const uint32_t bits = runCuts_.cheapest[n - k] + shortRun;
                if (bits <= cheapest) cheapest = bits, runCuts_.lastRun[n] = static_cast<uint8_t>(k);
            }
        }
        if (run >= 20 && (farBeyond || longRun <= runCuts_.cheapest[run])) {
            items.push_back({2, kLiteralCountBits, static_cast<uint16_t>(run - lzh::kLongZeroRun)});
            continue;
        }
        const size_t first = items.size();
        for (size_t n = run; n > 0;) {
            if (const unsigned k = runCuts_.lastRun[n]) {
                items.push_back({1, lzh::kShortZeroRunBits, static_cast<uint16_t>(k - lzh::kShortZeroRun)});
                n -= k;
            } else {
                items.push_back({0, 0, 0});
                --n;
            }
        }
        std::reverse(items.begin() + static_cast<ptrdiff_t>(first), items.end());
    }
}

uint64_t BlockCode::Bits(const Statistics& counts) const {
    BitCounter bits;
    WriteTables(bits, counts.steps);
    bits.bits += literalCode_.Cost(counts.literal.data());
    for (unsigned i = 0; i < positionSymbols_; ++i)
        bits.bits += uint64_t{counts.position[i]} * (positionCode_.Length(i) + PositionExtraBits(i));
    return bits.bits;
}

void BlockCode::Write(BitWriter& bits, const Step* steps, size_t count) {
    for (HuffmanCode* code : {&literalCode_, &positionCode_, &lengthCode_}) code->AssignCodes();
    WriteTables(bits, count);
    for (size_t i = 0; i < count; ++i) {
        const Step step = steps[i];
        bits.Put(literalCode_.Code(step.symbol), literalCode_.Length(step.symbol));
        if (!step.IsMatch()) continue;
        unsigned position = PositionSymbol(step.offset);
        unsigned extra = PositionExtraBits(position);
        bits.Put(uint32_t{positionCode_.Code(position)} << extra | (step.offset & ((1u << extra) - 1)),
                 positionCode_.Length(position) + extra);
    }
}

void BlockCode::GetPrices(Prices& prices) const {
    CodePrices(literalCode_, kLiteralSymbols, 12, prices.literal.data());
    CodePrices(positionCode_, positionSymbols_, 8, prices.position.data());
    for (unsigned i = 0; i < positionSymbols_; ++i) prices.position[i] += PositionExtraBits(i);
}

void BlockCode::InitialPrices(std::span<const uint8_t> sample, Prices& prices) {
    std::array<uint64_t, 256> counts{};
    for (uint8_t byte : sample) ++counts[byte];
    // log2(size / count) rounded (sqrt(2) ~ 181/128), in integers: the same
    // on every machine. A byte that does not come is priced as one that
    // comes once in twice the size; an empty sample leaves eight bits.
    const uint64_t size = std::max<uint64_t>(sample.size(), 128);
    for (unsigned i = 0; i < 256; ++i) {
        const uint64_t ratio = size * 181 / (std::max<uint64_t>(counts[i] * 2, 1) * 64);
        prices.literal[i] = sample.empty() ? 8 : std::max(1u, 63 - static_cast<unsigned>(__builtin_clzll(ratio)));
    }
    for (unsigned i = 256; i < kLiteralSymbols; ++i) prices.literal[i] = 8 + (i - 256) / 32;
    for (unsigned i = 0; i < kMaxPositionSymbols; ++i) prices.position[i] = 4 + PositionExtraBits(i);
}

template <class Sink>
void BlockCode::WriteTables(Sink& bits, size_t count) const {
    bits.Put(static_cast<uint32_t>(count), kCountBits);
    WriteLiteralCode(bits);
    WriteSmallCode(bits, positionCode_, positionBits_, 0);
}

// The code-length code is sent first, then the literal code's lengths in it.
template <class Sink>
void BlockCode::WriteLiteralCode(Sink& bits) const {
    if (literalCode_.IsSingle()) {
        bits.Put(0, kLengthCountBits);
        bits.Put(0, kLengthCountBits);
        bits.Put(0, kLiteralCountBits);
        bits.Put(literalCode_.Single(), kLiteralCountBits);
        return;
    }
    WriteSmallCode(bits, lengthCode_, kLengthCountBits, kLengthZeroRunAfter);
    bits.Put(static_cast<uint32_t>(literalCode_.UsedCount()), kLiteralCountBits);
    for (const LengthItem& item : lengthItems_) {
        bits.Put(lengthCode_.Code(item.symbol), lengthCode_.Length(item.symbol));
        bits.Put(item.extra, item.extraBits);
    }
}

// The code-length code and the position code: a count, then each length in
// 3 bits, 7 and up continued in unary. After `zeroRunAfter` lengths (0: none)
// a 2-bit count of following zero lengths (at most 3) is skipped over.
template <class Sink>
void BlockCode::WriteSmallCode(Sink& bits, const HuffmanCode& code, unsigned countBits, unsigned zeroRunAfter) {
    if (code.IsSingle()) {
        bits.Put(0, countBits);
        bits.Put(code.Single(), countBits);
        return;
    }
    const size_t count = code.UsedCount();
    bits.Put(static_cast<uint32_t>(count), countBits);
    for (size_t i = 0; i < count;) {
        unsigned length = code.Length(static_cast<unsigned>(i++));
        if (length < 7) bits.Put(length, 3);
        else bits.Put(((1u << (length - 4)) - 1) << 1, length - 3);  // 111, length - 7 ones, a zero
        if (i == zeroRunAfter) {
            unsigned zeros = 0;
            while (zeros < 3 && i < count && code.Length(static_cast<unsigned>(i)) == 0) ++zeros, ++i;
            bits.Put(zeros, 2);
        }
    }
}

}  // namespace lha
