#pragma once
// Decoder of -lh1- (LHarc 1.x): LZ77 with a 4 KiB window, matches of 3 to 60
// bytes. Literals and match lengths share one adaptive Huffman code of 314
// symbols, whose tree follows the symbols' counts as decoding goes on; the
// upper 6 bits of a match's position have a fixed code, the lower 6 bits
// follow as they are. The dictionary starts filled with spaces.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/Huffman.h"
#include "lha/OutputWindow.h"

#include <array>
#include <cstdint>

namespace lha {

class Lh1Decoder {
public:
    Lh1Decoder();

    void Decode(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window, ByteWriter& out);

private:
    static constexpr unsigned kSymbols = 314;           // 256 bytes and match lengths 3..60
    static constexpr unsigned kNodes = 2 * kSymbols - 1;  // leaves and inner nodes
    static constexpr unsigned kRoot = kNodes - 1;

    uint8_t* DecodeUntil(uint8_t* op, uint8_t* stop);
    void ResetTree();
    void Count(unsigned symbol);
    void Rebuild();

    BitReader bits_;
    // The tree's nodes in order of their counts, the root last. child_ holds
    // an inner node's first child (the second follows it) or, for a leaf,
    // kNodes + its symbol; parent_ maps nodes, and kNodes + symbol to its leaf.
    std::array<uint32_t, kNodes + 1> count_;  // one more: a stop for searches
    std::array<uint16_t, kNodes> child_;
    std::array<uint16_t, kNodes + kSymbols> parent_;
    HuffmanTable<64, 8> positionCode_;
};

}  // namespace lha
