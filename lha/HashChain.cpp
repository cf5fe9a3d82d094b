#include "lha/HashChain.h"

#include <algorithm>

namespace lha {

namespace {

// Heads for about four positions of the window each, at most 2^16: a small
// table stays in the cache.
constexpr unsigned kMaxHashBits = 16;

inline unsigned MatchLength(const uint8_t* p, const uint8_t* q, unsigned limit) {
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

}  // namespace

HashChain::HashChain(unsigned dictionaryBits)
    : windowSize_(1u << dictionaryBits),
      hashShift_(32 - std::min(kMaxHashBits, dictionaryBits + 2)),
      mask_(windowSize_ - 1),
      head_(size_t{1} << (32 - hashShift_)),
      prev_(windowSize_),
      head3_(size_t{1} << kHash3Bits) {}

void HashChain::Load(const uint8_t* bytes, size_t history, size_t size) {
    // A window's gap after the last data puts every old position out of reach.
    uint64_t base = base_ + end_ + windowSize_;
    if (base + size >= (uint64_t{1} << 32)) {
        std::fill(head_.begin(), head_.end(), 0);
        std::fill(head3_.begin(), head3_.end(), 0);
        base = kOrigin;
    }
    base_ = base;
    data_ = bytes;
    end_ = size;
    for (pos_ = 0; pos_ < history; ++pos_) Insert();
}

unsigned HashChain::FindAll(unsigned cap, const Limits& limits, Match* out) const {
    const size_t ahead = end_ - pos_;
    const unsigned limit = static_cast<unsigned>(std::min<size_t>({ahead, kMaxMatch, cap}));
    if (limit < kMinMatch) return 0;
    const uint8_t* const p = data_ + pos_;
    const uint32_t here = static_cast<uint32_t>(base_ + pos_);
    unsigned count = 0;
    unsigned bestLength = kMinMatch - 1;

    // The latest position with the same three bytes, for a match of three.
    if (ahead >= kHashedBytes) {
        uint32_t distance = here - head3_[Hash3(p)];
        const uint8_t* q = p - distance;
        if (distance < windowSize_ && q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
            bestLength = MatchLength(p, q, limit);
            out[count++] = {bestLength, distance};
            if (bestLength >= limits.nice || bestLength == limit) return count;
        }
    }
    if (ahead < kHashedBytes) return count;
    // In locals: the stores to `out` could otherwise alias the members.
    const uint32_t* const prev = prev_.data();
    const uint32_t mask = mask_, window = windowSize_, head = Load32(p);
    uint32_t candidate = head_[Hash4(p)];
    for (unsigned tries = limits.chain; tries > 0; --tries) {
        uint32_t distance = here - candidate;
        if (distance >= window) break;
        const uint8_t* q = p - distance;
        // The byte that would make the match longer decides first.
        if (q[bestLength] == p[bestLength] && Load32(q) == head) {
            unsigned length = MatchLength(p, q, limit);
            if (length > bestLength) {
                bestLength = length;
                // A nearer match of this length or longer makes the three-byte one useless.
                if (count == 1 && out[0].distance > distance) count = 0;
                out[count++] = {length, distance};
                if (length >= limits.nice || length == limit) break;
            }
        }
        candidate = prev[candidate & mask];
    }
    return count;
}

}  // namespace lha
