#pragma once
// Finds an archive's first header. A self-extracting archive is a program
// (MS-DOS, Windows, Amiga, Atari, X68000) with the archive after it; its first
// header is looked for in a bounded head of the file.

#include "lha/ByteIo.h"
#include "lha/Header.h"

#include <optional>
#include <vector>

namespace lha {

// Keeps the head of its source in memory, so that a header can be looked for
// there, and reads on from any point of that head, then from the source.
class HeadReader : public ByteReader {
public:
    explicit HeadReader(ByteReader& source) : source_(source) {}

    // The first `size` bytes of the source, fewer when it is shorter. Only
    // before anything is read.
    const std::vector<uint8_t>& Head(size_t size);
    // Reading starts at `position` of the head.
    void Seek(size_t position) { position_ = position; }

    size_t Read(uint8_t* buffer, size_t size) override;
    uint64_t Skip(uint64_t count) override;

private:
    void DropHeadIfRead();

    ByteReader& source_;
    std::vector<uint8_t> head_;
    bool sourceEnded_ = false;  // the head holds all of the source
    size_t position_ = 0;
};

// Reads the first header, at the start of `input` or after a program, and
// leaves `input` at its end. Returns nothing for an empty archive. Raises
// lha::Error: NotAnArchive when no header is found, BadHeader when the start
// holds a damaged header of a known method.
std::optional<Header> ReadFirstHeader(HeadReader& input);

}  // namespace lha
