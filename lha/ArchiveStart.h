#pragma once
// Finds an archive's first header. A self-extracting archive is a program
// (MS-DOS, Windows, Amiga, Atari, X68000) with the archive after it; its first
// header is looked for in a bounded head of the file.

#include "lha/ByteIo.h"
#include "lha/Header.h"

#include <optional>
#include <vector>

namespace lha {

// Keeps what is read of its source until told to forget it, so that reading
// can start again at any point of that head. A plain archive's first header
// is read straight on, no further than it reaches; only a search behind a
// program reads ahead.
class HeadReader : public ByteReader {
public:
    explicit HeadReader(ByteReader& source) : source_(source) {}

    // The first `size` bytes of the source, fewer when it is shorter. Only
    // until Forget.
    const std::vector<uint8_t>& Head(size_t size);
    // Reading goes on at `position` of the head.
    void Seek(size_t position) { position_ = position; }
    // Keeps nothing more; what is kept and not yet read is still read first.
    void Forget();

    size_t Read(uint8_t* buffer, size_t size) override;
    uint64_t Skip(uint64_t count) override;

private:
    // Moves up to `size` bytes on from the head (into `buffer` unless null)
    // and returns how many.
    size_t TakeFromHead(uint8_t* buffer, size_t size);

    ByteReader& source_;
    std::vector<uint8_t> head_;
    bool keeping_ = true;
    bool sourceEnded_ = false;  // the head holds all of the source
    size_t position_ = 0;
};

// Reads the first header, at the start of `input` or after a program, and
// leaves `input` at its end. Returns nothing for an empty archive. Raises
// lha::Error: NotAnArchive when no header is found, BadHeader when the start
// holds a damaged header of a known method.
std::optional<Header> ReadFirstHeader(HeadReader& input);

}  // namespace lha
