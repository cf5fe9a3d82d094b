#pragma once
// The encoder's match finder: a sliding window over the input with hash
// chains on four-byte prefixes, and a table of the latest position of each
// three-byte prefix for the shortest matches (chains on three bytes grow long
// in text, and a three-byte match pays only when it is near). The finder
// searches one stretch of bytes at a time, given with the window of bytes
// before it, so finders of different stretches can run side by side.
// Positions are absolute and go on growing from one stretch to the next, with
// a window's gap between, so chains left from an earlier stretch are out of
// reach without clearing the tables; a chain ends where the distance reaches
// the window's size.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lha {

struct Match {
    unsigned length = 0;  // 0: none
    unsigned distance = 0;
};

class HashChain {
public:
    static constexpr unsigned kMinMatch = 3;
    static constexpr unsigned kMaxMatch = 256;

    struct Limits {
        unsigned chain;  // candidates to try at most
        unsigned nice;   // a match this long ends the search

        bool operator==(const Limits&) const = default;
    };

    // Matches are compared eight bytes at a time: this many bytes after the
    // data given to Load must be readable.
    static constexpr size_t kSlack = 8;
    // A position needs this many bytes from it on to be hashed.
    static constexpr size_t kHashedBytes = 4;

    explicit HashChain(unsigned dictionaryBits);

    // Makes `size` bytes at `bytes` the data to search, from `history` on:
    // the bytes before are the window of earlier data and join the chains
    // unsearched. The bytes stay the caller's and must outlive the search.
    void Load(const uint8_t* bytes, size_t history, size_t size);

    const uint8_t* Here() const { return data_ + pos_; }
    void Advance(size_t count) { pos_ += count; }

    // Adds the current position to its chain (when four bytes lie ahead).
    void Insert() {
        if (end_ - pos_ >= kHashedBytes) InsertAt(pos_);
    }
    // Adds the `count` positions after the current one.
    void InsertFollowing(size_t count) {
        size_t last = std::min(pos_ + count, end_ - std::min(end_, size_t{kHashedBytes}));
        for (size_t at = pos_ + 1; at <= last; ++at) InsertAt(at);
    }

    // The matches at the current position that are at most `cap` bytes long
    // (cap >= kMinMatch), shortest first: each one longer than the one before
    // and nearer than any other match tried of its length or longer. Writes
    // them to `out` (room for kMaxMatch entries) and returns their number.
    unsigned FindAll(unsigned cap, const Limits& limits, Match* out) const;

private:
    // Absolute position of the first byte after the tables are cleared: a
    // head of 0 is then always out of reach.
    static constexpr uint64_t kOrigin = uint64_t{1} << 17;
    static constexpr unsigned kHash3Bits = 16;

    static uint32_t Load32(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    uint32_t Hash4(const uint8_t* p) const { return (Load32(p) * 2654435761u) >> hashShift_; }
    static uint32_t Hash3(const uint8_t* p) { return ((Load32(p) << 8) * 2246822519u) >> (32 - kHash3Bits); }
    void InsertAt(size_t at) {
        const uint8_t* p = data_ + at;
        uint32_t absolute = static_cast<uint32_t>(base_ + at);
        head3_[Hash3(p)] = absolute;
        uint32_t& head = head_[Hash4(p)];
        prev_[absolute & mask_] = head;
        head = absolute;
    }
    const unsigned windowSize_;
    const unsigned hashShift_;  // 32 less the bits of a four-byte hash
    const uint32_t mask_;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> prev_;
    std::vector<uint32_t> head3_;
    const uint8_t* data_ = nullptr;
    uint64_t base_ = kOrigin;  // absolute position of data_[0]
    size_t pos_ = 0;
    size_t end_ = 0;
};

}  // namespace lha
