#include "lha/LarcDecoder.h"

#include <cstring>

namespace lha {

namespace {

constexpr unsigned kLzsRingBits = 11;
constexpr unsigned kLzsRing = 1u << kLzsRingBits;
constexpr unsigned kLzsLengthBits = 4;
constexpr unsigned kLzsMinMatch = 2;
constexpr unsigned kLz5Ring = 1u << 12;
constexpr unsigned kLz5MinMatch = 3;
// Writing starts this far before the ring's end: the longest match.
constexpr unsigned kLzsStart = kLzsRing - (kLzsMinMatch + 15);
constexpr unsigned kLz5Start = kLz5Ring - (kLz5MinMatch + 15);

// The -lz5- ring's starting contents: each byte value 13 times in turn, the
// values rising, the values falling, 128 zeros, spaces up to the place where
// writing starts and zeros after it.
void FillLz5Ring(uint8_t* ring) {
    uint8_t* p = ring;
    for (unsigned value = 0; value < 256; ++value, p += 13) std::memset(p, static_cast<int>(value), 13);
    for (unsigned value = 0; value < 256; ++value) *p++ = static_cast<uint8_t>(value);
    for (unsigned value = 256; value-- > 0;) *p++ = static_cast<uint8_t>(value);
    std::memset(p, 0, 128);
    p += 128;
    std::memset(p, ' ', static_cast<size_t>(ring + kLz5Start - p));
    std::memset(ring + kLz5Start, 0, kLz5Ring - kLz5Start);
}

// The output byte at op sits at ring place `ring`; a match from ring place
// `place` reaches back this far (a whole ring when the places coincide: the
// byte there is read before it is overwritten).
inline size_t Distance(unsigned ring, unsigned place, unsigned ringSize) {
    return ((ring - place - 1) & (ringSize - 1)) + 1;
}

}  // namespace

// The dictionary goes before the first output byte so that its ring place
// `start` lands right before it: byte i of the window's history is ring
// place start + i - dictionary.
template <typename DecodeUntil>
void LarcDecoder::Run(ByteReader& data, uint64_t dataSize, uint64_t originalSize, size_t dictionary,
                      OutputWindow& window, ByteWriter& out, DecodeUntil decodeUntil) {
    bits_.Start(data, dataSize);
    flags_ = 1;
    window.Run(originalSize, dictionary, bits_, out, [&](uint8_t* op, uint8_t* stop, const uint8_t*) {
        uint8_t* end = (this->*decodeUntil)(op, stop);
        ring_ = static_cast<unsigned>((ring_ + static_cast<size_t>(end - op)) & (dictionary - 1));
        return end;
    });
}

void LarcDecoder::DecodeLzs(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window,
                            ByteWriter& out) {
    uint8_t* first = window.First();
    std::memset(first - kLzsRing, ' ', kLzsRing);
    ring_ = kLzsStart;
    Run(data, dataSize, originalSize, kLzsRing, window, out, &LarcDecoder::DecodeLzsUntil);
}

void LarcDecoder::DecodeLz5(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window,
                            ByteWriter& out) {
    uint8_t ring[kLz5Ring];
    FillLz5Ring(ring);
    uint8_t* history = window.First() - kLz5Ring;
    for (unsigned i = 0; i < kLz5Ring; ++i) history[i] = ring[(kLz5Start + i) & (kLz5Ring - 1)];
    ring_ = kLz5Start;
    Run(data, dataSize, originalSize, kLz5Ring, window, out, &LarcDecoder::DecodeLz5Until);
}

// The cursor is a local copy, which stores to the output cannot alias.
uint8_t* LarcDecoder::DecodeLzsUntil(uint8_t* op, uint8_t* const stop) {
    uint8_t* const begin = op;
    BitCursor in = bits_.cursor;
    while (op < stop) {
        bits_.Refill(in);
        if (in.Take(1)) {
            *op++ = static_cast<uint8_t>(in.Take(8));
            continue;
        }
        unsigned place = in.Take(kLzsRingBits);
        unsigned length = in.Take(kLzsLengthBits) + kLzsMinMatch;
        unsigned ring = static_cast<unsigned>(ring_ + (op - begin));
        CopyMatch(op, Distance(ring, place, kLzsRing), length);
        op += length;
    }
    bits_.cursor = in;
    return op;
}

uint8_t* LarcDecoder::DecodeLz5Until(uint8_t* op, uint8_t* const stop) {
    uint8_t* const begin = op;
    unsigned flags = flags_;
    BitCursor in = bits_.cursor;
    while (op < stop) {
        bits_.Refill(in);
        if (flags == 1) flags = in.Take(8) | 0x100;
        bool literal = flags & 1;
        flags >>= 1;
        if (literal) {
            *op++ = static_cast<uint8_t>(in.Take(8));
            continue;
        }
        unsigned low = in.Take(8);
        unsigned high = in.Take(8);
        unsigned place = (high & 0xF0) << 4 | low;
        unsigned length = (high & 0x0F) + kLz5MinMatch;
        unsigned ring = static_cast<unsigned>(ring_ + (op - begin));
        CopyMatch(op, Distance(ring, place, kLz5Ring), length);
        op += length;
    }
    bits_.cursor = in;
    flags_ = flags;
    return op;
}

}  // namespace lha
