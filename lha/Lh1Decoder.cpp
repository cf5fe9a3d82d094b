#include "lha/Lh1Decoder.h"

#include "lha/Error.h"

#include <cstring>

namespace lha {

namespace {

constexpr size_t kDictionary = size_t{1} << 12;
constexpr unsigned kMinMatch = 3;
// When the root's count reaches this, all counts are halved and the tree rebuilt.
constexpr uint32_t kCountLimit = 0x8000;
constexpr unsigned kPositionLowBits = 6;

// The fixed code of the position's upper 6 bits: 1 code of 3 bits, 3 of 4,
// 8 of 5, 12 of 6, 24 of 7 and 16 of 8, given to the values in order.
struct PositionCode {
    uint8_t lengths[64];
    uint32_t values[64];
    uint8_t trailing[64];
};

constexpr PositionCode kPositionCode = [] {
    PositionCode code{};
    constexpr unsigned kPerLength[][2] = {{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}};
    unsigned symbol = 0;
    for (const auto& [length, count] : kPerLength)
        for (unsigned i = 0; i < count; ++i, ++symbol) {
            code.lengths[symbol] = static_cast<uint8_t>(length);
            code.values[symbol] = symbol << kPositionLowBits;
            code.trailing[symbol] = kPositionLowBits;
        }
    return code;
}();

}  // namespace

Lh1Decoder::Lh1Decoder() {
    positionCode_.Build(kPositionCode.lengths, kPositionCode.values, 64, "position code", kPositionCode.trailing);
}

void Lh1Decoder::Decode(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window,
                        ByteWriter& out) {
    ResetTree();
    bits_.Start(data, dataSize);
    std::memset(window.First() - kDictionary, ' ', kDictionary);
    window.Run(originalSize, kDictionary, bits_, out,
               [this](uint8_t* op, uint8_t* stop, const uint8_t*) { return DecodeUntil(op, stop); });
}

// Every distance is at most kDictionary, and that much is always behind op.
// The cursor is a local copy, which stores to the output and the tree cannot
// alias.
uint8_t* Lh1Decoder::DecodeUntil(uint8_t* op, uint8_t* const stop) {
    BitCursor in = bits_.cursor;
    while (op < stop) {
        bits_.Refill(in);
        unsigned node = child_[kRoot];
        while (node < kNodes) {
            // Deep trees need more bits than one refill gives.
            if (in.count == 0) bits_.Refill(in);
            node = child_[node + static_cast<unsigned>(in.Peek() >> 63)];
            in.Consume(1);
        }
        unsigned symbol = node - kNodes;
        Count(symbol);
        if (symbol < 256) {
            *op++ = static_cast<uint8_t>(symbol);
            continue;
        }
        bits_.Refill(in);
        uint32_t entry = positionCode_.Lookup(in.Peek());
        uint32_t low = in.Take(positionCode_.EntryLength(entry)) & ((1u << kPositionLowBits) - 1);
        size_t distance = positionCode_.EntryValue(entry) + low + 1;
        unsigned length = symbol - 256 + kMinMatch;
        CopyMatch(op, distance, length);
        op += length;
    }
    bits_.cursor = in;
    return op;
}

void Lh1Decoder::ResetTree() {
    for (unsigned symbol = 0; symbol < kSymbols; ++symbol) {
        count_[symbol] = 1;
        child_[symbol] = static_cast<uint16_t>(kNodes + symbol);
        parent_[kNodes + symbol] = static_cast<uint16_t>(symbol);
    }
    // Inner nodes pair the nodes before them in turn.
    for (unsigned first = 0, node = kSymbols; node < kNodes; first += 2, ++node) {
        count_[node] = count_[first] + count_[first + 1];
        child_[node] = static_cast<uint16_t>(first);
        parent_[first] = parent_[first + 1] = static_cast<uint16_t>(node);
    }
    count_[kNodes] = UINT32_MAX;
    parent_[kRoot] = 0;
}

// Counts one more of `symbol`, from its leaf up to the root. A node whose
// count passes the next ones' changes places with the last of them, so that
// the counts stay in order along the nodes.
void Lh1Decoder::Count(unsigned symbol) {
    if (count_[kRoot] == kCountLimit) Rebuild();
    unsigned node = parent_[kNodes + symbol];
    do {
        uint32_t count = ++count_[node];
        if (count > count_[node + 1]) {
            unsigned last = node + 1;
            while (count > count_[last + 1]) ++last;
            count_[node] = count_[last];
            count_[last] = count;
            unsigned moved = child_[node];
            parent_[moved] = static_cast<uint16_t>(last);
            if (moved < kNodes) parent_[moved + 1] = static_cast<uint16_t>(last);
            unsigned other = child_[last];
            child_[last] = static_cast<uint16_t>(moved);
            parent_[other] = static_cast<uint16_t>(node);
            if (other < kNodes) parent_[other + 1] = static_cast<uint16_t>(node);
            child_[node] = static_cast<uint16_t>(other);
            node = last;
        }
        node = parent_[node];
    } while (node != 0);
}

// Halves the leaves' counts (rounding up) and builds the inner nodes anew:
// each pairs the next two nodes and goes in after the last node whose count
// is not above its own.
void Lh1Decoder::Rebuild() {
    unsigned leaves = 0;
    for (unsigned node = 0; node < kNodes; ++node) {
        if (child_[node] < kNodes) continue;
        count_[leaves] = (count_[node] + 1) / 2;
        child_[leaves] = child_[node];
        ++leaves;
    }
    for (unsigned first = 0, node = kSymbols; node < kNodes; first += 2, ++node) {
        uint32_t count = count_[first] + count_[first + 1];
        unsigned at = node;
        while (count < count_[at - 1]) --at;
        std::memmove(&count_[at + 1], &count_[at], (node - at) * sizeof count_[0]);
        std::memmove(&child_[at + 1], &child_[at], (node - at) * sizeof child_[0]);
        count_[at] = count;
        child_[at] = static_cast<uint16_t>(first);
    }
    for (unsigned node = 0; node < kNodes; ++node) {
        unsigned child = child_[node];
        parent_[child] = static_cast<uint16_t>(node);
        if (child < kNodes) parent_[child + 1] = static_cast<uint16_t>(node);
    }
}

}  // namespace lha
