// A Macintosh member's data through the MacBinary filter, in pieces of any
// size. The first byte gives the length of the member's name, which follows;
// the second byte the size of the pieces; the rest, cut to whole blocks, is
// the data. What comes out is either all of the data (no MacBinary header)
// or the start of the data fork behind the 128-byte header.

#include "tests/lha/fuzz/Fuzz.h"

#include "lha/MacBinary.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size < 2u + data[0]) return 0;
    lha::Header header;
    header.level = 1;
    header.osId = 'm';
    header.name.assign(reinterpret_cast<const char*>(data + 2), data[0]);
    const size_t piece = data[1] + 1;
    const uint8_t* member = data + 2 + data[0];
    const size_t memberSize = (size - 2 - data[0]) / 128 * 128;
    header.originalSize = memberSize;
    if (!lha::MacBinaryFilter::MayWrap(header)) return 0;

    lha::MemoryWriter out;
    lha::MacBinaryFilter filter(header, out);
    for (size_t at = 0; at < memberSize; at += piece) filter.Write(member + at, std::min(piece, memberSize - at));

    const bool whole = out.bytes.size() == memberSize && std::equal(out.bytes.begin(), out.bytes.end(), member);
    const bool fork = out.bytes.size() <= memberSize - 128 &&
                      std::equal(out.bytes.begin(), out.bytes.end(), member + 128);
    fuzz::Require(whole || fork, "the filter passes on the whole member or a part of its data fork");
    return 0;
}
