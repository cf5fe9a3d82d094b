#pragma once
// Decoder of the static-Huffman LZ77 methods -lh4- to -lh7-. Data comes in
// blocks; each block starts with its code count and three code tables (code
// lengths of the literal/length code, coded by a small code of its own, and
// the position code). Output goes through an OutputWindow.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/Huffman.h"
#include "lha/LzhFormat.h"
#include "lha/Methods.h"
#include "lha/OutputWindow.h"

#include <cstdint>

namespace lha {

class LzhDecoder {
public:
    void Decode(const LzhParameters& parameters, ByteReader& data, uint64_t dataSize, uint64_t originalSize,
                OutputWindow& window, ByteWriter& out);

private:
    uint8_t* DecodeUntil(uint8_t* op, uint8_t* stop, const uint8_t* oldest);
    // Once per block, against thousands of symbols in between: compiled for
    // size ("cold"), while the decoding loop is compiled for speed.
    [[gnu::cold]] void ReadBlock();
    [[gnu::cold]] void ReadLengthCode();
    [[gnu::cold]] void ReadLiteralCode();
    [[gnu::cold]] void ReadPositionCode();

    LzhParameters parameters_{};
    BitReader bits_;
    unsigned blockLeft_ = 0;
    HuffmanTable<lzh::kLengthSymbols, 8> lengthCode_;
    HuffmanTable<lzh::kLiteralSymbols, 12> literalCode_;
    HuffmanTable<lzh::kMaxPositionSymbols, 8> positionCode_;
};

}  // namespace lha
