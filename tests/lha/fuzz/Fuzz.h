#pragma once
// What the fuzz targets share. A finding is a crash: a sanitizer's report,
// an exception that no caller of the code under test expects, or a broken
// promise of the code, which Require turns into an abort.

#include "lha/ByteIo.h"
#include "lha/Error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Members may claim gigabytes that a tiny stream can legally produce (a code
// of zero bits); decoding them is slow, not wrong, so the sink stops early.
// A mebibyte is sixteen of the largest window: past it the decoders only go
// round the same states again (at 16 MiB, -pm1- members took nearly all of
// the archive target's time).
class BoundedSink : public lha::ByteWriter {
public:
    void Write(const uint8_t*, size_t size) override {
        written_ += size;
        if (written_ > (size_t{1} << 20)) throw lha::Error(lha::ErrorKind::Write, "enough");
    }

private:
    size_t written_ = 0;
};

// Shift-JIS, whose second bytes include '\' and whose archives are common.
inline bool IsShiftJisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace fuzz
