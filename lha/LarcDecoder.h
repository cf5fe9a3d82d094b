#pragma once
// Decoder of the LArc methods: LZ77 over a ring dictionary whose matches give
// an absolute place in the ring rather than a distance.
//   -lzs-: 2 KiB ring, matches of 2 to 17 bytes. A 1 bit is followed by a
//          literal byte, a 0 bit by an 11-bit place and a 4-bit length.
//   -lz5-: 4 KiB ring, matches of 3 to 18 bytes. A flag byte, read from its
//          lowest bit up, tells for each of the next eight items whether it is
//          a literal byte (1) or a two-byte match: place low byte, then the
//          place's upper 4 bits above a 4-bit length.
// Both rings start with known contents and are written from a fixed place.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/OutputWindow.h"

#include <cstdint>

namespace lha {

class LarcDecoder {
public:
    void DecodeLzs(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window, ByteWriter& out);
    void DecodeLz5(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window, ByteWriter& out);

private:
    uint8_t* DecodeLzsUntil(uint8_t* op, uint8_t* stop);
    uint8_t* DecodeLz5Until(uint8_t* op, uint8_t* stop);
    template <typename DecodeUntil>
    void Run(ByteReader& data, uint64_t dataSize, uint64_t originalSize, size_t dictionary, OutputWindow& window,
             ByteWriter& out, DecodeUntil decodeUntil);

    BitReader bits_;
    unsigned ring_ = 0;   // the ring place of the next output byte
    unsigned flags_ = 0;  // -lz5-: the flags not yet used, above a 1 bit that marks their end
};

}  // namespace lha
