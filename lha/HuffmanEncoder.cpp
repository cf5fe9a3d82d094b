#include "lha/HuffmanEncoder.h"

#include "lha/Huffman.h"

#include <algorithm>
#include <array>

namespace lha {

namespace {

constexpr size_t kMaxSymbols = 512;

// Minimum-redundancy code lengths, computed in place (Moffat and Katajainen):
// `a` holds the frequencies in ascending order and receives the lengths, which
// then descend. Needs at least two entries.
void MinimumRedundancyLengths(uint32_t* a, int n) {
    // First pass: pair the two smallest weights, leaves or inner nodes;
    // inner nodes keep the index of their parent.
    a[0] += a[1];
    int root = 0, leaf = 2;
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= n || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    // Second pass: depths of the inner nodes.
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
    // Third pass: depths of the leaves.
    int available = 1, used = 0, depth = 0, next = n - 1;
    root = n - 2;
    while (available > 0) {
        while (root >= 0 && static_cast<int>(a[root]) == depth) {
            ++used;
            --root;
        }
        while (available > used) {
            a[next--] = static_cast<uint32_t>(depth);
            --available;
        }
        available = 2 * used;
        ++depth;
        used = 0;
    }
}

// Brings the number of codes of each length within `maxLength` while keeping
// the code complete (Kraft sum exactly 1): the decoder accepts nothing else.
void LimitLengths(uint32_t* perLength, size_t size, unsigned maxLength) {
    for (size_t length = maxLength + 1; length < size; ++length) {
        perLength[maxLength] += perLength[length];
        perLength[length] = 0;
    }
    // Kraft sum in units of 2^-maxLength.
    uint64_t full = uint64_t{1} << maxLength, sum = 0;
    for (unsigned length = 1; length <= maxLength; ++length) sum += uint64_t{perLength[length]} << (maxLength - length);
    while (sum > full) {
        // Lengthen the longest code that can still grow: the smallest step.
        unsigned length = maxLength - 1;
        while (perLength[length] == 0) --length;
        --perLength[length];
        ++perLength[length + 1];
        sum -= uint64_t{1} << (maxLength - length - 1);
    }
    while (sum < full) {
        // Shorten the longest code; its step always fits into what is missing.
        unsigned length = maxLength;
        while (perLength[length] == 0) --length;
        --perLength[length];
        ++perLength[length - 1];
        sum += uint64_t{1} << (maxLength - length);
    }
}

// Sorts `order` (frequency << 16 | symbol, in ascending symbols) by
// frequency: a stable radix sort, byte by byte, so equal frequencies keep
// their symbols ascending. Several times as fast as a comparison sort on the
// few hundred symbols of a block, and codes are built very often.
void SortByFrequency(uint64_t* order, size_t used, uint32_t highest) {
    std::array<uint64_t, kMaxSymbols> other;
    uint64_t* from = order;
    uint64_t* to = other.data();
    for (unsigned shift = 16; shift < 48 && (highest >> (shift - 16)) != 0; shift += 8) {
        // Where each digit's run begins; digits above the highest frequency's do not occur.
        const size_t digits = std::min<size_t>(highest >> (shift - 16), 0xFF) + 1;
        std::array<uint32_t, 257> start{};
        for (size_t i = 0; i < used; ++i) ++start[((from[i] >> shift) & 0xFF) + 1];
        for (size_t digit = 1; digit < digits; ++digit) start[digit] += start[digit - 1];
        for (size_t i = 0; i < used; ++i) to[start[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != order) std::copy_n(from, used, order);
}

}  // namespace

void BuildCodeLengths(const uint32_t* frequencies, size_t count, unsigned maxLength, uint8_t* lengths) {
    // Used symbols by ascending frequency, then symbol: frequency << 16 | symbol.
    std::array<uint64_t, kMaxSymbols> order;
    size_t used = 0;
    uint32_t highest = 0;
    for (size_t i = 0; i < count; ++i)
        if (frequencies[i] != 0) {
            order[used++] = uint64_t{frequencies[i]} << 16 | i;
            highest = std::max(highest, frequencies[i]);
        }
    SortByFrequency(order.data(), used, highest);
    std::array<uint32_t, kMaxSymbols> depths{};
    for (size_t i = 0; i < used; ++i) depths[i] = static_cast<uint32_t>(order[i] >> 16);
    MinimumRedundancyLengths(depths.data(), static_cast<int>(used));

    std::array<uint32_t, kMaxSymbols + 1> perLength{};
    // Depths descend: count each run at once (adding one at a time to the
    // same counter makes every addition wait for the one before).
    for (size_t i = 0, end; i < used; i = end) {
        for (end = i + 1; end < used && depths[end] == depths[i];) ++end;
        perLength[depths[i]] += static_cast<uint32_t>(end - i);
    }
    LimitLengths(perLength.data(), std::max<size_t>(depths[0], maxLength) + 1, maxLength);

    // The rarest symbols take the longest codes.
    std::fill(lengths, lengths + count, 0);
    size_t rank = 0;
    for (unsigned length = maxLength; length >= 1; --length)
        for (uint32_t k = 0; k < perLength[length]; ++k) lengths[order[rank++] & 0xFFFF] = static_cast<uint8_t>(length);
}

void HuffmanCode::Build(const uint32_t* frequencies, size_t count, unsigned maxLength) {
    lengths_.assign(count, 0);
    // Codes follow only in AssignCodes; until then Code() gives old ones,
    // which a block measured but not written passes to a bit counter unused.
    if (codes_.size() < count) codes_.resize(count);
    size_t used = 0;
    singleSymbol_ = 0;
    for (size_t i = 0; i < count; ++i)
        if (frequencies[i] != 0) {
            ++used;
            singleSymbol_ = static_cast<unsigned>(i);
        }
    single_ = used < 2;
    if (single_) return;
    BuildCodeLengths(frequencies, count, maxLength, lengths_.data());
}

void HuffmanCode::AssignCodes() {
    codes_.assign(lengths_.size(), 0);
    if (!single_) AssignCanonicalCodes(lengths_.data(), lengths_.size(), codes_.data());
}

unsigned HuffmanCode::Longest() const {
    return lengths_.empty() ? 0 : *std::max_element(lengths_.begin(), lengths_.end());
}

size_t HuffmanCode::UsedCount() const {
    size_t n = lengths_.size();
    while (n > 0 && lengths_[n - 1] == 0) --n;
    return n;
}

uint64_t HuffmanCode::Cost(const uint32_t* frequencies) const {
    uint64_t bits = 0;
    for (size_t i = 0; i < lengths_.size(); ++i) bits += uint64_t{frequencies[i]} * lengths_[i];
    return bits;
}

}  // namespace lha
