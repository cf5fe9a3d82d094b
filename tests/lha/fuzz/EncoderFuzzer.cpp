// Any bytes packed with a method that the codec packs with, in either
// effort, and decoded again: the result must be the same bytes. The first
// byte chooses the method and the effort (one pair per input keeps the runs
// short enough for millions of them); the rest is the data. The encoders are
// kept from input to input, as from member to member of an archive, where
// each starts with prices from the member before.

#include "tests/lha/fuzz/Fuzz.h"

#include "lha/Decoder.h"
#include "lha/LzhEncoder.h"
#include "lha/Methods.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Packer {
    Packer(const lha::Method& method, lha::Effort effort) : method(method), encoder(method.lzh, effort) {}
    const lha::Method& method;
    lha::LzhEncoder encoder;
};

std::vector<std::unique_ptr<Packer>> MakePackers() {
    std::vector<std::unique_ptr<Packer>> packers;
    for (const lha::Method& method : lha::AllMethods())
        if (method.packs)
            for (lha::Effort effort : {lha::Effort::Default, lha::Effort::Best})
                packers.push_back(std::make_unique<Packer>(method, effort));
    return packers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::unique_ptr<Packer>> packers = MakePackers();
    static lha::Decoder decoder;
    if (size < 1) return 0;
    Packer& packer = *packers[data[0] % packers.size()];
    ++data, --size;
    lha::MemoryReader input(data, size);
    lha::MemoryWriter packed;
    const lha::LzhEncoder::Result result = packer.encoder.Encode(input, packed, UINT64_MAX);
    fuzz::Require(result.shrank && result.read == size && result.written == packed.bytes.size(),
                  "with no limit, the encoder packs all of its input");

    lha::MemoryReader reader(packed.bytes);
    lha::MemoryWriter unpacked;
    decoder.Decode(packer.method.id, reader, packed.bytes.size(), size, unpacked);
    fuzz::Require(unpacked.bytes.size() == size && std::equal(unpacked.bytes.begin(), unpacked.bytes.end(), data),
                  "packed data decodes to the bytes it was packed from");
    return 0;
}
