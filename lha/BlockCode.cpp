#include "lha/BlockCode.h"

#include "lha/Huffman.h"
#include "lha/LzhDecoder.h"

#include <algorithm>

namespace lha {

namespace {

constexpr unsigned kLengthSymbols = LzhDecoder::kLengthSymbols;
constexpr unsigned kLengthCountBits = LzhDecoder::kLengthCountBits;
constexpr unsigned kLiteralCountBits = LzhDecoder::kLiteralCountBits;
constexpr unsigned kLengthZeroRunAfter = LzhDecoder::kLengthZeroRunAfter;
constexpr unsigned kCountBits = 16;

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
    unsigned longest = *std::max_element(code.Lengths(), code.Lengths() + count);
    for (size_t i = 0; i < count; ++i) {
        unsigned length = code.Length(static_cast<unsigned>(i));
        prices[i] = length ? length : longest + 2;
    }
}

// The longest-code limit, from 16 down to the least that `used` symbols
// allow, for which `bits(limit)` is smallest.
template <class Bits>
unsigned SmallestLimit(size_t used, Bits bits) {
    unsigned best = kMaxCodeLength;
    uint64_t bestBits = bits(best);
    for (unsigned limit = kMaxCodeLength - 1; limit > 0 && (size_t{1} << limit) >= used; --limit) {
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
                        SmallestLimit(UsedSymbols(counts.position.data(), positionSymbols_), positionBits));
    auto literalBits = [&](unsigned limit) {
        BuildLiteralCode(counts, limit);
        return Bits(counts);
    };
    BuildLiteralCode(counts, SmallestLimit(UsedSymbols(counts.literal.data(), kLiteralSymbols), literalBits));
}

void BlockCode::BuildLiteralCode(const Statistics& counts, unsigned maxLength) {
    literalCode_.Build(counts.literal.data(), kLiteralSymbols, maxLength);
    BuildLengthItems();
}

// The literal code's lengths, run-length coded: symbols 0 to 2 stand for runs
// of zero lengths (1; 3 to 18; 20 to 531), symbol k + 2 for length k.
void BlockCode::BuildLengthItems() {
    lengthItems_.clear();
    if (literalCode_.IsSingle()) return;
    const size_t count = literalCode_.UsedCount();
    const uint8_t* lengths = literalCode_.Lengths();
    for (size_t i = 0; i < count;) {
        if (lengths[i] != 0) {
            lengthItems_.push_back({static_cast<uint8_t>(lengths[i++] + 2), 0, 0});
            continue;
        }
        size_t run = 0;
        while (i < count && lengths[i] == 0) ++i, ++run;
        if (run <= 2) {
            for (size_t k = 0; k < run; ++k) lengthItems_.push_back({0, 0, 0});
        } else if (run <= 18) {
            lengthItems_.push_back({1, 4, static_cast<uint16_t>(run - 3)});
        } else if (run == 19) {
            lengthItems_.push_back({0, 0, 0});
            lengthItems_.push_back({1, 4, 15});
        } else {
            lengthItems_.push_back({2, kLiteralCountBits, static_cast<uint16_t>(run - 20)});
        }
    }
    uint32_t frequencies[kLengthSymbols] = {};
    for (const LengthItem& item : lengthItems_) ++frequencies[item.symbol];
    lengthCode_.Build(frequencies, kLengthSymbols);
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

void BlockCode::InitialPrices(Prices& prices) {
    for (unsigned i = 0; i < kLiteralSymbols; ++i) prices.literal[i] = i < 256 ? 8 : 8 + (i - 256) / 32;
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
