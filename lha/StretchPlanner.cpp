#include "lha/StretchPlanner.h"

#include <algorithm>

namespace lha {

StretchPlanner::StretchPlanner(const LzhParameters& parameters, size_t capacity, unsigned blockPasses, size_t unit,
                               bool keepsFitting)
    : blockPasses_(blockPasses),
      keepsFitting_(keepsFitting),
      unit_(unit),
      parser_(capacity),
      code_(parameters.dictionaryBits + 1, parameters.positionBits) {}

// Parses the stretch from the given prices and cuts it into blocks, in
// steps_ and pieces_; returns their bits.
StretchPlanner::Planned StretchPlanner::Plan(const Stretch& stretch, const Prices& start, unsigned passes) {
    steps_.clear();
    const uint64_t priced = parser_.Parse(stretch, 0, stretch.Size(), start, steps_);
    const Reparsed whole = Reparse(stretch, passes, 0, stretch.Size(), SIZE_MAX, steps_, priced, keepsFitting_);
    Split();
    // A stretch of one block whose steps' own prices were tried already
    // would be parsed the same again.
    if (blockPasses_ > 0 && !(pieces_.size() == 1 && whole.settled)) {
        planned_.clear();
        for (Piece& piece : pieces_) {
            block_.assign(steps_.begin() + static_cast<ptrdiff_t>(piece.first),
                          steps_.begin() + static_cast<ptrdiff_t>(piece.last));
            piece.bits = Reparse(stretch, blockPasses_, piece.begin, piece.end, BlockCode::kMaxSteps, block_).bits;
            piece.first = planned_.size();
            planned_.insert(planned_.end(), block_.begin(), block_.end());
            piece.last = planned_.size();
            piece.counts = {};
            piece.counts.Add(block_.data(), block_.size());
        }
        steps_.swap(planned_);
    }
    uint64_t bits = 0;
    for (const Piece& piece : pieces_) bits += piece.bits;
    return {bits, whole.fitted};
}

void StretchPlanner::SetAside() {
    steps_.swap(asideSteps_);
    pieces_.swap(asidePieces_);
}

void StretchPlanner::TakeBack() { SetAside(); }

// Parses bytes [begin, end) again with prices from the codes of their steps,
// as long as that makes them cost less in at most `maxSteps` steps; returns
// the bits of the steps kept, as one block. `priced` is what the steps cost
// by the prices they were parsed with: when their own codes cost nearly as
// much, those prices fitted, and a parse with the codes' own finds little
// more (members of one kind one after the other): with `keepsFitting` the
// steps are then kept.
StretchPlanner::Reparsed StretchPlanner::Reparse(const Stretch& stretch, unsigned passes, size_t begin, size_t end,
                                                 size_t maxSteps, std::vector<Step>& steps, uint64_t priced,
                                                 bool keepsFitting) {
    Statistics counts;
    uint64_t bits = Measure(steps, counts);
    const bool fitted = priced <= bits + bits * kFittingPerMille / 1000;
    if (fitted && keepsFitting) return {bits, false, true};
    for (unsigned pass = 0; pass < passes; ++pass) {
        Prices prices;
        code_.GetPrices(prices);
        trial_.clear();
        parser_.Parse(stretch, begin, end, prices, trial_);
        uint64_t trialBits = Measure(trial_, counts);
        if (trialBits >= bits || trial_.size() > maxSteps) return {bits, trial_.size() <= maxSteps, fitted};
        bits = trialBits;
        steps.swap(trial_);
    }
    return {bits, false, fitted};
}

// Builds the codes of `steps` as one block and returns its bits.
uint64_t StretchPlanner::Measure(const std::vector<Step>& steps, Statistics& counts) {
    counts = {};
    counts.Add(steps.data(), steps.size());
    return code_.BuildAndMeasure(counts);
}

// Cuts the stretch's steps into blocks: pieces of unit_ steps, then
// the two neighbours that save the most bits as one block joined, again and
// again.
void StretchPlanner::Split() {
    pieces_.clear();
    size_t begin = 0;
    for (size_t first = 0; first < steps_.size(); first += unit_) {
        Piece piece{first, std::min(first + unit_, steps_.size()), begin, begin, {}, 0};
        for (size_t i = piece.first; i < piece.last; ++i) {
            piece.counts.Add(steps_[i]);
            piece.end += steps_[i].Length();
        }
        piece.bits = code_.BuildAndMeasure(piece.counts);
        begin = piece.end;
        pieces_.push_back(piece);
    }
    joined_.clear();
    for (size_t i = 0; i + 1 < pieces_.size(); ++i) joined_.push_back(JoinedBits(pieces_[i], pieces_[i + 1]));
    while (!joined_.empty()) {
        size_t best = 0;
        int64_t bestSaving = 0;
        for (size_t i = 0; i < joined_.size(); ++i) {
            int64_t saving = static_cast<int64_t>(pieces_[i].bits + pieces_[i + 1].bits) -
                             static_cast<int64_t>(joined_[i]);
            if (saving > bestSaving) bestSaving = saving, best = i;
        }
        if (bestSaving <= 0) break;
        Piece& left = pieces_[best];
        const Piece& right = pieces_[best + 1];
        left.last = right.last;
        left.end = right.end;
        left.counts.Add(right.counts);
        left.bits = joined_[best];
        pieces_.erase(pieces_.begin() + static_cast<ptrdiff_t>(best) + 1);
        joined_.erase(joined_.begin() + static_cast<ptrdiff_t>(best));
        if (best > 0) joined_[best - 1] = JoinedBits(pieces_[best - 1], left);
        if (best < joined_.size()) joined_[best] = JoinedBits(left, pieces_[best + 1]);
    }
}

uint64_t StretchPlanner::JoinedBits(const Piece& left, const Piece& right) {
    if (left.counts.steps + right.counts.steps > BlockCode::kMaxSteps) return UINT64_MAX / 2;
    Statistics counts = left.counts;
    counts.Add(right.counts);
    return code_.BuildAndMeasure(counts);
}

void StretchPlanner::Write(BitWriter& bits, Prices& prices) {
    for (const Piece& piece : pieces_) {
        code_.BuildSmallest(piece.counts);
        code_.Write(bits, steps_.data() + piece.first, piece.last - piece.first);
    }
    code_.GetPrices(prices);
}

}  // namespace lha
