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

#include "lha/LzhFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lha {

// A match found: its distance less one and its length less the shortest in
// one word, as the parser keeps them.
class Match {
public:
    Match() = default;
    Match(unsigned length, unsigned distance) : packed_((distance - 1) << 8 | (length - lzh::kMinMatch)) {}

    unsigned Length() const { return (packed_ & 0xFF) + lzh::kMinMatch; }
    unsigned Offset() const { return packed_ >> 8; }  // the distance less one

private:
    uint32_t packed_ = 0;
};

class HashChain {
public:
    static constexpr unsigned kMinMatch = lzh::kMinMatch;
    static constexpr unsigned kMaxMatch = lzh::kMaxMatch;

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

    // A search at the current position, kept so that it can go on deeper
    // from where it stopped.
    struct Search {
        Match* out;         // the matches found, shortest first
        unsigned count;     // how many
        unsigned longest;   // the length of the last, below kMinMatch when none
        unsigned limit;     // the longest match it may find
        unsigned tried;     // candidates tried on the chain
        uint32_t candidate; // the next one
        bool ended;         // at the end of the chain, or a match reached the limit
    };

    // Adds the current position to its chain, as Insert does, and finds the
    // matches there that are at most `cap` bytes long (cap >= kMinMatch),
    // shortest first: each one longer than the one before and nearer than
    // any other match tried of its length or longer. Writes them to `out`
    // (room for kMaxMatch entries).
    // Inline, as Deepen: the caller runs them at nearly every position.
    Search FindAll(unsigned cap, const Limits& limits, Match* out);
    // Takes a search on to what FindAll with `limits` finds, trying only the
    // candidates it has not tried yet: `limits` are no smaller than those the
    // search was made with.
    void Deepen(Search& search, const Limits& limits) const;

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
    static unsigned MatchLength(const uint8_t* p, const uint8_t* q, unsigned limit);
    uint32_t Hash4(const uint8_t* p) const { return (Load32(p) * 2654435761u) >> hashShift_; }
    static uint32_t Hash3(const uint8_t* p) { return ((Load32(p) << 8) * 2246822519u) >> (32 - kHash3Bits); }
    // The latest positions before one added: on its chain, and with its
    // first three bytes.
    struct Latest {
        uint32_t chain, three;
    };
    Latest InsertAt(size_t at) {
        const uint8_t* p = data_ + at;
        const uint32_t absolute = static_cast<uint32_t>(base_ + at);
        uint32_t& three = head3_[Hash3(p)];
        uint32_t& head = head_[Hash4(p)];
        const Latest latest{head, three};
        prev_[absolute & mask_] = head;
        head = three = absolute;
        return latest;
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

inline unsigned HashChain::MatchLength(const uint8_t* p, const uint8_t* q, unsigned limit) {
    unsigned length = 0;
    while (length < limit) {
        uint64_t a, b;
        std::memcpy(&a, p + length, 8);
        std::memcpy(&b, q + length, 8);
        if (uint64_t diff = a ^ b) {
            length += static_cast<unsigned>(__builtin_ctzll(diff)) >> 3;
            return std::min(length, limit);
        }
        length += 8;
    }
    return limit;
}

inline void HashChain::Deepen(Search& search, const Limits& limits) const {
    if (search.ended || search.longest >= limits.nice) return;
    // In locals: the stores to `out` could otherwise alias the members.
    const uint8_t* const p = data_ + pos_;
    const uint32_t here = static_cast<uint32_t>(base_ + pos_);
    const uint32_t* const prev = prev_.data();
    const uint32_t mask = mask_, window = windowSize_, head = Load32(p);
    const unsigned limit = search.limit, nice = limits.nice;
    Match* const out = search.out;
    unsigned count = search.count, bestLength = search.longest, tried = search.tried;
    uint32_t candidate = search.candidate;
    // A longer match has the four bytes here that end one past the longest
    // in common, and its first four: they decide first.
    unsigned tail = std::max(bestLength, 3u) - 3;
    uint32_t ending = Load32(p + tail);
    bool ended = false;
    while (tried < limits.chain) {
        const uint32_t distance = here - candidate;
        if (distance >= window) {
            ended = true;
            break;
        }
        const uint8_t* q = p - distance;
        candidate = prev[candidate & mask];
        ++tried;
        if (Load32(q + tail) == ending && Load32(q) == head) {
            unsigned length = MatchLength(p, q, limit);
            if (length > bestLength) {
                bestLength = length;
                tail = length - 3;
                ending = Load32(p + tail);
                // A nearer match of this length or longer makes the three-byte one useless.
                if (count == 1 && out[0].Offset() >= distance) count = 0;
                out[count++] = {length, distance};
                if (length == limit) {
                    ended = true;
                    break;
                }
                if (length >= nice) break;
            }
        }
    }
    search.count = count;
    search.longest = bestLength;
    search.tried = tried;
    search.candidate = candidate;
    search.ended = ended;
}

inline HashChain::Search HashChain::FindAll(unsigned cap, const Limits& limits, Match* out) {
    const size_t ahead = end_ - pos_;
    Search search{.out = out,
                  .count = 0,
                  .longest = kMinMatch - 1,
                  .limit = static_cast<unsigned>(std::min<size_t>({ahead, kMaxMatch, cap})),
                  .tried = 0,
                  .candidate = 0,
                  .ended = true};
    if (ahead < kHashedBytes) return search;
    // The search starts from the heads that the position displaces. The
    // link it overwrites is a window's size back, out of reach.
    const Latest latest = InsertAt(pos_);
    // The heads of the next position are most often wanted next: their
    // loads start now, and miss the cache while this one is searched.
    if (ahead > kHashedBytes) {
        __builtin_prefetch(&head_[Hash4(data_ + pos_ + 1)]);
        __builtin_prefetch(&head3_[Hash3(data_ + pos_ + 1)]);
    }
    search.candidate = latest.chain;
    const uint8_t* const p = data_ + pos_;
    const uint32_t distance = static_cast<uint32_t>(base_ + pos_) - latest.three;
    // The latest position with the same three bytes, for a match of three.
    const uint8_t* q = p - distance;
    // (Little-endian: the first three bytes are the low ones.)
    if (distance < windowSize_ && ((Load32(q) ^ Load32(p)) & 0xFFFFFF) == 0) {
        search.longest = MatchLength(p, q, search.limit);
        out[search.count++] = {search.longest, distance};
        if (search.longest == search.limit) return search;
    }
    search.ended = false;
    Deepen(search, limits);
    return search;
}

}  // namespace lha
