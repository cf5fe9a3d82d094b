#pragma once
// Reads a member in stretches of a fixed size, each with the window of bytes
// before it and the few bytes after it that a match finder looks at, so that
// each stretch can be searched on its own.

#include "lha/ByteIo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha {

class StretchReader {
public:
    struct View {
        const uint8_t* bytes;  // the stretch; `history` bytes before it and `ahead` after it are readable too
        size_t history, size, ahead;
    };

    StretchReader(size_t stretch, size_t history, size_t lookahead);

    // Starts a new member read from `source`.
    void Start(ByteReader& source);

    // The next stretch, valid until the next call; its size is 0 at the end of the data.
    View Next();

private:
    const size_t stretch_, history_, lookahead_;
    ByteReader* source_ = nullptr;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;  // where the next stretch begins in buffer_
    size_t end_ = 0;    // bytes in buffer_
    bool eof_ = false;
};

}  // namespace lha
