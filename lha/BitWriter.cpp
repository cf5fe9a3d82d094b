#include "lha/BitWriter.h"

namespace lha {

void BitWriter::Flush() {
    if (count_ % 8 != 0) Put(0, 8 - count_ % 8);
    for (; count_ > 0; count_ -= 8) {
        if (used_ == kChunk) PassOn();
        chunk_[used_++] = static_cast<uint8_t>(pending_ >> (count_ - 8));
    }
    PassOn();
}

void BitWriter::PassOn() {
    if (used_ > 0) out_.Write(chunk_, used_);
    used_ = 0;
}

}  // namespace lha
