#pragma once
// Most-significant-bit-first writer, the counterpart of BitReader. Bytes are
// gathered and passed on in chunks: a call per byte would cost more than the
// coding itself.

#include "lha/ByteIo.h"

#include <cstddef>
#include <cstdint>

namespace lha {

class BitWriter {
public:
    explicit BitWriter(ByteWriter& out) : out_(out) {}
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    // Writes the low `count` (0..32) bits of `value`, highest first.
    void Put(uint32_t value, unsigned count) {
        pending_ = (pending_ << count) | (value & ((uint64_t{1} << count) - 1));
        count_ += count;
        // Four bytes at once, when there are: one test a code, not one a byte.
        if (count_ >= 32) {
            count_ -= 32;
            const uint32_t word = static_cast<uint32_t>(pending_ >> count_);
            chunk_[used_] = static_cast<uint8_t>(word >> 24);
            chunk_[used_ + 1] = static_cast<uint8_t>(word >> 16);
            chunk_[used_ + 2] = static_cast<uint8_t>(word >> 8);
            chunk_[used_ + 3] = static_cast<uint8_t>(word);
            used_ += 4;
            if (used_ == kChunk) PassOn();
        }
    }
    // Writes what is pending, the last byte filled up with zero bits, and
    // passes everything on.
    void Flush();

private:
    static constexpr size_t kChunk = 4096;  // a multiple of four
    void PassOn();

    ByteWriter& out_;
    uint64_t pending_ = 0;  // right-aligned; above its count_ bits, what was written already
    unsigned count_ = 0;    // below 32
    size_t used_ = 0;
    uint8_t chunk_[kChunk];
};

}  // namespace lha
