#pragma once
// Decoder of the static-Huffman LZ77 methods -lh4- to -lh7-. Data comes in
// blocks; each block starts with its code count and three code tables (code
// lengths of the literal/length code, coded by a small code of its own, and
// the position code). Output goes through an OutputWindow.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/Huffman.h"
#include "lha/Methods.h"
#include "lha/OutputWindow.h"

#include <cstdint>

namespace lha {

class LzhDecoder {
public:
    static constexpr unsigned kLiteralSymbols = 510;  // 256 bytes and match lengths 3..256
    static constexpr unsigned kLengthSymbols = 19;    // three zero-run forms and code lengths 1..16
    static constexpr unsigned kMaxPositionSymbols = 17;
    // Widths of the count fields of the code-length code and the literal code.
    static constexpr unsigned kLengthCountBits = 5;
    static constexpr unsigned kLiteralCountBits = 9;
    // In the code-length code, after the third length a 2-bit count of zero lengths follows.
    static constexpr unsigned kLengthZeroRunAfter = 3;

    void Decode(const LzhParameters& parameters, ByteReader& data, uint64_t dataSize, uint64_t originalSize,
                OutputWindow& window, ByteWriter& out);

private:
    uint8_t* DecodeUntil(uint8_t* op, uint8_t* stop, const uint8_t* oldest);
    void ReadBlock();
    void ReadLengthCode();
    void ReadLiteralCode();
    void ReadPositionCode();

    LzhParameters parameters_{};
    BitReader bits_;
    unsigned blockLeft_ = 0;
    HuffmanTable<kLengthSymbols, 8> lengthCode_;
    HuffmanTable<kLiteralSymbols, 12> literalCode_;
    HuffmanTable<kMaxPositionSymbols, 8> positionCode_;
};

}  // namespace lha
