#include "lha/OptimalParser.h"

#include <algorithm>
#include <cstring>

namespace lha {

namespace {

// Positions whose long matches decide how deep the next ones are searched.
constexpr size_t kSegment = 4096;

// Signed: SSE2 compares signed lanes in one instruction. Costs stay far
// below 2^31 (a stretch's bits).
using Lanes = int32_t __attribute__((vector_size(16)));
constexpr Lanes kLaneSteps{0, 1, 2, 3};
constexpr uint32_t kUnreached = INT32_MAX;

Lanes LoadLanes(const uint32_t* p) {
    Lanes lanes;
    std::memcpy(&lanes, p, sizeof lanes);
    return lanes;
}

void StoreLanes(uint32_t* p, Lanes lanes) { std::memcpy(p, &lanes, sizeof lanes); }

}  // namespace

Stretch::Stretch(size_t capacity, size_t history, size_t lookahead)
    : input_(history + capacity + lookahead + HashChain::kSlack), first_(capacity + 1) {}

void Stretch::Assign(const uint8_t* bytes, size_t history, size_t size, size_t ahead) {
    std::copy_n(bytes - history, history + size + ahead, input_.begin());
    history_ = history;
    size_ = size;
    ahead_ = ahead;
}

void Stretch::Collect(HashChain& finder, const SearchDepth& depth) {
    finder.Load(input_.data(), history_, history_ + size_ + ahead_);
    const bool adapts = !(depth.shallow == depth.deep);
    const HashChain::Limits* limits = &depth.shallow;
    bool gaining = false;  // the segment goes deep for what the second looks added
    // In the segment so far: bytes in long matches, where the last of them
    // ends, and bytes that a deep search at their starts added.
    size_t segmentEnd = kSegment, covered = 0, coveredTo = 0, gained = 0;
    uint32_t found = 0;  // matches kept
    size_t at = 0;
    while (at < size_) {
        if (at >= segmentEnd) {
            gaining = gained * 100 >= size_t{depth.gainedShare} * kSegment;
            const bool deep = gaining || covered * 100 >= size_t{depth.coveredShare} * kSegment;
            limits = deep ? &depth.deep : &depth.shallow;
            segmentEnd += kSegment;
            covered = gained = 0;
        }
        // The finder writes its matches where they are kept.
        if (matches_.size() < found + HashChain::kMaxMatch) matches_.resize(2 * (found + HashChain::kMaxMatch));
        const size_t room = size_ - at;
        const bool inside = limits == &depth.deep && !gaining && at < coveredTo;
        first_[at++] = found;
        unsigned longest = 0;
        if (room >= HashChain::kMinMatch) {
            HashChain::Search search =
                finder.FindAll(static_cast<unsigned>(room), inside ? depth.inside : *limits, matches_.data() + found);
            if (search.longest >= depth.shallow.nice) {
                // A second look where the shallow search stops, going on
                // from there: what it finds is kept, and how much it adds
                // says whether to go deep.
                if (adapts && limits == &depth.shallow) {
                    const unsigned shallow = search.longest;
                    finder.Deepen(search, depth.deep);
                    gained += search.longest - shallow;
                }
                const size_t start = std::max(at - 1, coveredTo), end = at - 1 + search.longest;
                if (end > start) covered += end - start, coveredTo = end;
            }
            found += search.count;
            longest = search.longest;
        } else {
            finder.Insert();
        }
        if (longest < (limits == &depth.deep ? depth.deepPassedOver : limits->nice)) {
            finder.Advance(1);
            continue;
        }
        // The rest of a long match: its positions join the chains unsearched.
        const size_t rest = longest - 1;
        finder.InsertFollowing(rest);
        for (size_t i = 0; i < rest; ++i) first_[at++] = found;
        finder.Advance(rest + 1);
    }
    first_[at] = found;
}

OptimalParser::OptimalParser(size_t capacity)
    : cost_(capacity + 1 + kLaneSlack), choice_(capacity + 1 + kLaneSlack) {
    static_assert(sizeof(Lanes) / sizeof(uint32_t) == kLaneSlack + 1);
}

uint64_t OptimalParser::Parse(const Stretch& stretch, size_t begin, size_t end, const Prices& prices,
                              std::vector<Step>& steps) {
    // Plain pointers: stores of four lengths at once may alias anything, and
    // would have the vectors' pointers read again after each.
    const uint8_t* const bytes = stretch.Bytes();
    const uint32_t* const first = stretch.first_.data();
    const Match* const matches = stretch.matches_.data();
    uint32_t* const costs = cost_.data();
    uint32_t* const choices = choice_.data();
    const uint32_t* const literalPrice = prices.literal.data();
    const uint32_t* const positionPrice = prices.position.data();
    // Indexed by length, with room for the lanes past the longest.
    std::copy(prices.literal.begin() + 256, prices.literal.end(), lengthPrices_.begin() + HashChain::kMinMatch);
    const uint32_t* const lengthPrice = lengthPrices_.data();
    std::fill(costs + begin + 1, costs + end + 1, kUnreached);
    costs[begin] = 0;
    // Prices the ways on from `at`, with `room` bytes left to code (or more).
    auto relax = [&](size_t at, size_t room) __attribute__((always_inline)) {
        const uint32_t here = costs[at];
        // Without a branch: whether a literal is cheaper is hard to foresee.
        const uint32_t literal = here + literalPrice[bytes[at]], known = costs[at + 1];
        const bool cheaper = literal < known;
        costs[at + 1] = cheaper ? literal : known;
        choices[at + 1] &= static_cast<uint32_t>(cheaper) - 1;  // 0: a literal
        unsigned shorter = HashChain::kMinMatch - 1;  // lengths up to here are priced already
        for (uint32_t i = first[at]; i < first[at + 1] && shorter < room; ++i) {
            const unsigned offset = matches[i].Offset();
            const unsigned length = static_cast<unsigned>(std::min<size_t>(matches[i].Length(), room));
            const uint32_t base = here + positionPrice[PositionSymbol(offset)];
            unsigned l = shorter + 1;
            // Four lengths at a time: long matches price many.
            const Lanes baseLanes = Lanes{} + static_cast<int32_t>(base),
                        choiceLanes = kLaneSteps + static_cast<int32_t>(offset << 9);
            // The last four may reach past the match: those lanes are left
            // as they are (the arrays have room for them).
            for (; l <= length; l += 4) {
                uint32_t* const cost = costs + at + l;
                uint32_t* const choice = choices + at + l;
                const Lanes priced = LoadLanes(lengthPrice + l) + baseLanes;
                const Lanes known = LoadLanes(cost);
                const auto cheaper = (priced < known) & (kLaneSteps < static_cast<int32_t>(length + 1 - l));
                StoreLanes(cost, cheaper ? priced : known);
                StoreLanes(choice, cheaper ? choiceLanes + static_cast<int32_t>(l) : LoadLanes(choice));
            }
            shorter = length;
        }
    };
    // Far from the end no match reaches past it, and the loop need not ask.
    const size_t near = end - std::min(end - begin, size_t{HashChain::kMaxMatch});
    for (size_t at = begin; at < near; ++at) relax(at, HashChain::kMaxMatch);
    for (size_t at = near; at < end; ++at) relax(at, end - at);
    reversed_.clear();
    for (size_t at = end; at > begin;) {
        const uint32_t choice = choice_[at];
        const unsigned length = choice & 0x1FF;
        if (length == 0) {
            reversed_.push_back({bytes[--at], 0});
        } else {
            reversed_.push_back({static_cast<uint16_t>(256 + length - HashChain::kMinMatch),
                                 static_cast<uint16_t>(choice >> 9)});
            at -= length;
        }
    }
    steps.insert(steps.end(), reversed_.rbegin(), reversed_.rend());
    return costs[end];
}

}  // namespace lha
