// Any bytes as one member's data, decoded with each method the codec knows
// (a method added to the list is fuzzed with it; one that is known by name
// only is refused as unsupported). The first two bytes give the size to
// decode, so that the fuzzer chooses how long each run takes.

#include "tests/lha/fuzz/Fuzz.h"

#include "lha/Decoder.h"
#include "lha/Methods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint64_t originalSize = data[0] | data[1] << 8;
    // Kept from run to run as by an archive's members: stale state must not leak into the next.
    static lha::Decoder decoder;
    for (const lha::Method& method : lha::AllMethods()) {
        lha::MemoryReader reader(data + 2, size - 2);
        fuzz::BoundedSink sink;
        try {
            decoder.Decode(method.id, reader, size - 2, originalSize, sink);
        } catch (const lha::Error& error) {
            if (error.Kind() != lha::ErrorKind::BadData && error.Kind() != lha::ErrorKind::UnsupportedMethod) throw;
        }
    }
    return 0;
}
