// Any bytes as an archive: the search for the first header behind a
// self-extractor's program, header parsing of every level, the member-name
// rules, and each member decoded through the MacBinary filter as extraction
// does it.

#include "tests/lha/fuzz/Fuzz.h"

#include "lha/Archive.h"
#include "lha/MemberPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lha::MemoryReader reader(data, size);
    lha::ArchiveReader archive(reader);
    try {
        while (auto header = archive.Next()) {
            try {
                lha::ShownPath(header->Path(), fuzz::IsShiftJisLead, '\\');
                lha::PlanMember(*header, fuzz::IsShiftJisLead);
            } catch (const lha::Error&) {
            }
            fuzz::BoundedSink sink;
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
