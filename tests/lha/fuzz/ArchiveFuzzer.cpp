// libFuzzer target: any bytes as an archive, through header parsing, name
// checks and decoding; and the same bytes as one member's data for each
// compressing method, which reaches deep into the decoders sooner. Built and
// run by scripts/fuzz-lha.

#include "lha/Archive.h"
#include "lha/Decoder.h"
#include "lha/Error.h"
#include "lha/MemberPath.h"

#include <cstddef>
#include <cstdint>

namespace {

// Members may claim gigabytes that a tiny stream can legally produce (a code
// of zero bits); decoding them is slow, not wrong, so the sink stops early.
class BoundedSink : public lha::ByteWriter {
public:
    void Write(const uint8_t*, size_t size) override {
        written_ += size;
        if (written_ > (size_t{1} << 24)) throw lha::Error(lha::ErrorKind::Write, "enough");
    }

private:
    size_t written_ = 0;
};

bool IsShiftJisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The first two bytes give the size to decode, so that the fuzzer chooses
// how long each run takes.
void DecodeAsEachMethod(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const uint64_t originalSize = data[0] | data[1] << 8;
    static lha::Decoder decoder;
    for (const char* method : {"-lh1-", "-lzs-", "-lz5-", "-lh4-", "-lh5-", "-lh6-", "-lh7-"}) {
        lha::MemoryReader reader(data + 2, size - 2);
        BoundedSink sink;
        try {
            decoder.Decode(method, reader, size - 2, originalSize, sink);
        } catch (const lha::Error& error) {
            if (error.Kind() != lha::ErrorKind::BadData) throw;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeAsEachMethod(data, size);
    lha::MemoryReader reader(data, size);
    lha::ArchiveReader archive(reader);
    try {
        while (auto header = archive.Next()) {
            try {
                lha::ShownPath(header->Path(), IsShiftJisLead, '\\');
                lha::PlanMember(*header, IsShiftJisLead);
            } catch (const lha::Error&) {
            }
            BoundedSink sink;
            try {
                archive.Extract(sink);
            } catch (const lha::Error& error) {
                if (error.Kind() != lha::ErrorKind::CrcMismatch && error.Kind() != lha::ErrorKind::Write) throw;
            }
        }
    } catch (const lha::Error&) {
    }
    return 0;
}
