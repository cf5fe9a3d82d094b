#include "lha/HashChain.h"

#include <algorithm>

namespace lha {

namespace {

// Heads for about four positions of the window each, at most 2^16: a small
// table stays in the cache.
constexpr unsigned kMaxHashBits = 16;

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

}  // namespace lha
