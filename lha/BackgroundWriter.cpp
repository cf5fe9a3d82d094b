#include "lha/BackgroundWriter.h"

#include <utility>

namespace lha {

void BackgroundWriter::Start(ByteWriter& target) { target_ = &target; }

void BackgroundWriter::Write(const uint8_t* data, size_t size) {
    if (size == 0 || !Settle()) return;
    handed_ = data;
    handedSize_ = size;
    worker_.Start([this] { target_->Write(handed_, handedSize_); });
}

void BackgroundWriter::Finish() {
    Settle();
    if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
}

bool BackgroundWriter::Settle() {
    if (!error_) error_ = worker_.Settle();
    return !error_;
}

}  // namespace lha
