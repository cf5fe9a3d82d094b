/*
 * Keeps one buffer that holds a window of history, a stretch and its lookahead. Each Next slides
 * the bytes already handed out down to one window of history, refills from the source until the
 * buffer is full or the source ends, and returns the next stretch with whatever lookahead was
 * read.
 */
#include "lha/StretchReader.h"

#include <algorithm>
#include <cstring>

namespace lha {

StretchReader::StretchReader(size_t stretch, size_t history, size_t lookahead)
    : stretch_(stretch), history_(history), lookahead_(lookahead), buffer_(history + stretch + lookahead) {}

void StretchReader::Start(ByteReader& source) {
    source_ = &source;
    start_ = end_ = 0;
    eof_ = false;
}

StretchReader::View StretchReader::Next() {
    // Keep one window of history before the stretch.
    if (start_ > history_) {
        // With history_ 4 and start_ 10, drop is 6: bytes from 6 on move to 0, and start_ becomes
        // 4.
        const size_t drop = start_ - history_;
        std::memmove(buffer_.data(), buffer_.data() + drop, end_ - drop);
        start_ -= drop;
        end_ -= drop;
    }
    while (!eof_ && end_ < buffer_.size()) {
        const size_t got = source_->Read(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0) eof_ = true;
        end_ += got;
    }
    const size_t size = std::min(stretch_, end_ - start_);
    const View view{buffer_.data() + start_, start_, size, std::min(lookahead_, end_ - start_ - size)};
    start_ += size;
    return view;
}

}  // namespace lha
