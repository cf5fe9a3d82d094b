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
        while (count_ >= 8) {
            count_ -= 8;
            chunk_[used_++] = static_cast<uint8_t>(pending_ >> count_);
            if (used_ == kChunk) PassOn();
        }
    }
    // Writes what is pending, the last byte filled up with zero bits, and
    // passes everything on.
    void Flush();

private:
    static constexpr size_t kChunk = 4096;
    void PassOn();

    ByteWriter& out_;
    uint64_t pending_ = 0;  // right-aligned
    unsigned count_ = 0;
    size_t used_ = 0;
    uint8_t chunk_[kChunk];
};

}  // namespace lha
