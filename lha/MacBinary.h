#pragma once
// MacLHA stores a Macintosh file as MacBinary: a 128-byte header with the
// file's name, type and fork lengths, then the forks, each padded to 128
// bytes. When the resource fork is empty, the data fork is the whole file
// that a user of another system wants; this writer passes on only that.

#include "lha/ByteIo.h"
#include "lha/Header.h"

#include <vector>

namespace lha {

class MacBinaryFilter : public ByteWriter {
public:
    // Whether a member may hold such a wrapped file: written on a Macintosh,
    // with room for the header and whole blocks.
    static bool MayWrap(const Header& header);

    MacBinaryFilter(const Header& header, ByteWriter& out) : header_(header), out_(out) {}

    // Decoders write exactly the member's size, so the first 128 bytes
    // always come and are judged.
    void Write(const uint8_t* data, size_t size) override;

private:
    bool Wraps() const;

    const Header& header_;
    ByteWriter& out_;
    std::vector<uint8_t> start_;  // the first 128 bytes, until they are judged
    bool judged_ = false;
    uint64_t passLeft_ = UINT64_MAX;  // bytes still to pass on
};

}  // namespace lha
