#include "lha/LzhDecoder.h"

#include "lha/Error.h"

#include <algorithm>
#include <array>
#include <string>

namespace lha {

namespace {

// Position code values: the distance base and the number of extra bits.
constexpr unsigned kExtraShift = 17;
constexpr uint32_t kBaseMask = (1u << kExtraShift) - 1;

[[noreturn]] void Bad(const std::string& what) { throw Error(ErrorKind::BadData, what); }

std::array<uint32_t, lzh::kLiteralSymbols> Identity() {
    std::array<uint32_t, lzh::kLiteralSymbols> values{};
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = i;
    return values;
}

// Made when the program starts rather than stored in it (2 KB of UNLHA32.DLL).
[[gnu::init_priority(101)]] const std::array<uint32_t, lzh::kLiteralSymbols> kIdentity = Identity();

// Position code p stands for distance 1 (p = 0) or 2^(p-1) + 1 plus p - 1 extra bits.
// The table entries count the extra bits into the code's length, so that one
// step takes code and extra bits together; the extra bits are the low ones.
const std::array<uint8_t, lzh::kMaxPositionSymbols> kPositionExtra = [] {
    std::array<uint8_t, lzh::kMaxPositionSymbols> extra{};
    for (uint32_t p = 1; p < extra.size(); ++p) extra[p] = static_cast<uint8_t>(p - 1);
    return extra;
}();

const std::array<uint32_t, lzh::kMaxPositionSymbols> kPositionValues = [] {
    std::array<uint32_t, lzh::kMaxPositionSymbols> values{};
    values[0] = 1;
    for (uint32_t p = 1; p < values.size(); ++p) values[p] = ((p - 1) << kExtraShift) | ((1u << (p - 1)) + 1);
    return values;
}();

}  // namespace

void LzhDecoder::Decode(const LzhParameters& parameters, ByteReader& data, uint64_t dataSize, uint64_t originalSize,
                        OutputWindow& window, ByteWriter& out) {
    parameters_ = parameters;
    bits_.Start(data, dataSize);
    blockLeft_ = 0;
    window.Run(originalSize, 0, bits_, out, [this](uint8_t* op, uint8_t* stop, const uint8_t* oldest) {
        return DecodeUntil(op, stop, oldest);
    });
}

// The next literal code is looked up before the refill that follows the
// previous one: a refill only adds bits below the valid ones, and at least 40
// stay valid after a literal, so the lookup does not wait for the refill.
uint8_t* LzhDecoder::DecodeUntil(uint8_t* op, uint8_t* const stop, const uint8_t* const oldest) {
    BitCursor in = bits_.cursor;
    unsigned blockLeft = blockLeft_;
    bits_.Refill(in);
    uint32_t entry = literalCode_.Lookup(in.Peek());
    while (op < stop) {
        if (blockLeft == 0) {
            bits_.cursor = in;
            ReadBlock();
            in = bits_.cursor;
            blockLeft = blockLeft_;
            bits_.Refill(in);
            entry = literalCode_.Lookup(in.Peek());
        }
        --blockLeft;
        in.Consume(entry & 0x1F);
        uint32_t symbol = entry >> 8;
        if (symbol < 256) {
            *op++ = static_cast<uint8_t>(symbol);
            entry = literalCode_.Lookup(in.Peek());
            bits_.Refill(in);
            continue;
        }
        unsigned length = symbol - 256 + lzh::kMinMatch;
        entry = positionCode_.Lookup(in.Peek());
        uint32_t value = entry >> 8;
        uint32_t extraBits = in.Take(entry & 0x1F) & ((1u << (value >> kExtraShift)) - 1);
        size_t distance = (value & kBaseMask) + extraBits;
        bits_.Refill(in);
        entry = literalCode_.Lookup(in.Peek());
        if (distance > static_cast<size_t>(op - oldest))
            Bad("a match reaches " + std::to_string(distance) + " bytes back, before the start of the data");
        CopyMatch(op, distance, length);
        op += length;
    }
    bits_.cursor = in;
    blockLeft_ = blockLeft;
    return op;
}

void LzhDecoder::ReadBlock() {
    blockLeft_ = bits_.Read(lzh::kBlockCountBits);
    if (blockLeft_ == 0) Bad("a block of no codes");
    ReadLengthCode();
    ReadLiteralCode();
    ReadPositionCode();
}

// The code-length code and the position code share one form: a count, then
// each length in 3 bits, where 7 continues in unary (7 + number of 1 bits).
// A count of 0 means that one symbol, given next, stands alone and takes no bits.
template <typename Table>
[[gnu::cold]] static void ReadSmallCode(BitReader& bits, Table& table, unsigned symbols, unsigned countBits,
                                        unsigned zeroRunAfter, const uint32_t* values, const uint8_t* trailing,
                                        const char* what) {
    unsigned count = bits.Read(countBits);
    if (count == 0) {
        unsigned only = bits.Read(countBits);
        if (only >= symbols)
            Bad(std::string("the ") + what + " names symbol " + std::to_string(only) + " of " + std::to_string(symbols));
        table.BuildSingle(values[only], trailing ? trailing[only] : 0);
        return;
    }
    if (count > symbols)
        Bad(std::string("the ") + what + " has " + std::to_string(count) + " lengths, at most " +
            std::to_string(symbols) + " fit");
    std::array<uint8_t, lzh::kLengthSymbols> lengths{};
    unsigned i = 0;
    while (i < count) {
        unsigned length = bits.Read(3);
        if (length == 7) {
            while (bits.Read(1)) {
                if (++length > kMaxCodeLength) Bad(std::string("a code length above 16 in the ") + what);
            }
        }
        lengths[i++] = static_cast<uint8_t>(length);
        if (i == zeroRunAfter) i += bits.Read(2);  // those lengths stay 0
    }
    table.Build(lengths.data(), values, symbols, what, trailing);
}

void LzhDecoder::ReadLengthCode() {
    ReadSmallCode(bits_, lengthCode_, lzh::kLengthSymbols, lzh::kLengthCountBits, lzh::kLengthZeroRunAfter, kIdentity.data(),
                  nullptr, "code-length code");
}

void LzhDecoder::ReadPositionCode() {
    ReadSmallCode(bits_, positionCode_, parameters_.dictionaryBits + 1, parameters_.positionBits, 0,
                  kPositionValues.data(), kPositionExtra.data(), "position code");
}

void LzhDecoder::ReadLiteralCode() {
    unsigned count = bits_.Read(lzh::kLiteralCountBits);
    if (count == 0) {
        unsigned only = bits_.Read(lzh::kLiteralCountBits);
        if (only >= lzh::kLiteralSymbols) Bad("the literal code names symbol " + std::to_string(only) + " of 510");
        literalCode_.BuildSingle(only);
        return;
    }
    if (count > lzh::kLiteralSymbols) Bad("the literal code has " + std::to_string(count) + " lengths, at most 510 fit");
    std::array<uint8_t, lzh::kLiteralSymbols> lengths{};
    unsigned i = 0;
    while (i < count) {
        bits_.Refill();
        uint32_t entry = lengthCode_.Lookup(bits_.cursor.Peek());
        bits_.cursor.Consume(entry & 0x1F);
        unsigned code = entry >> 8;
        if (code > 2) {
            lengths[i++] = static_cast<uint8_t>(code - 2);
            continue;
        }
        // Codes 0, 1 and 2 are runs of zero lengths: 1, 3..18 and 20..531 long.
        unsigned run = code == 0   ? 1
                       : code == 1 ? bits_.Read(lzh::kShortZeroRunBits) + lzh::kShortZeroRun
                                   : bits_.Read(lzh::kLiteralCountBits) + lzh::kLongZeroRun;
        if (run > count - i) Bad("a run of " + std::to_string(run) + " zero lengths passes the end of the literal code");
        i += run;
    }
    literalCode_.Build(lengths.data(), kIdentity.data(), lzh::kLiteralSymbols, "literal code");
}

}  // namespace lha
