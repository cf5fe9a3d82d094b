#include "lha/BitWriter.h"

namespace lha {

void BitWriter::Flush() {
    if (count_ > 0) Put(0, 8 - count_);
    PassOn();
}

void BitWriter::PassOn() {
    if (used_ > 0) out_.Write(chunk_, used_);
    used_ = 0;
}

}  // namespace lha
