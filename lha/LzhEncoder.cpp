#include "lha/LzhEncoder.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace lha {

namespace {

constexpr size_t kSinkBuffer = size_t{1} << 16;
// Bytes parsed together: enough for several blocks, little memory.
constexpr size_t kStretch = size_t{1} << 17;

// Candidates tried per position, a match long enough to end the search, and
// parses. A member's later stretches start from the prices of the block
// before, which fit well enough: by default they are parsed once (the search
// takes most of the time, and a short one still finds what pays); --best
// parses each of their blocks again with the block's own prices, and plans a
// small file from two starts (half again the time, some 0.05% smaller).
LzhEncoder::Settings ChooseSettings(Effort effort) {
    if (effort == Effort::Best) return {{32, 128}, 2, 0, 1, 1024, true};
    return {{12, 16}, 1, 0, 0, 8192, false};
}

// Stretches in memory at once: one being coded, the others searched meanwhile,
// each on a thread of its own.
size_t StretchesAtOnce() {
    return std::clamp<size_t>(std::thread::hardware_concurrency() + 1, 2, 4);
}

// Bytes of the window before a stretch that its search needs.
size_t History(const LzhParameters& parameters) { return size_t{1} << parameters.dictionaryBits; }

struct OutputTooLarge {};

}  // namespace

// Buffers the encoder's output and refuses to pass on more than the limit.
class LzhEncoder::LimitedSink : public ByteWriter {
public:
    LimitedSink(ByteWriter& out, uint64_t limit) : out_(out), limit_(limit) { buffer_.reserve(kSinkBuffer); }
    void Write(const uint8_t* data, size_t size) override {
        buffer_.insert(buffer_.end(), data, data + size);
        if (buffer_.size() >= kSinkBuffer) Flush();
    }
    void Flush() {
        if (written_ + buffer_.size() > limit_) throw OutputTooLarge{};
        out_.Write(buffer_.data(), buffer_.size());
        written_ += buffer_.size();
        buffer_.clear();
    }
    uint64_t Written() const { return written_; }

private:
    ByteWriter& out_;
    uint64_t limit_;
    uint64_t written_ = 0;
    std::vector<uint8_t> buffer_;
};

LzhEncoder::Search::Search(const LzhParameters& parameters)
    : finder(parameters.dictionaryBits),
      stretch(kStretch, History(parameters), HashChain::kHashedBytes) {}

LzhEncoder::LzhEncoder(const LzhParameters& parameters, Effort effort)
    : parameters_(parameters),
      settings_(ChooseSettings(effort)),
      reader_(kStretch, History(parameters), HashChain::kHashedBytes),
      places_(StretchesAtOnce()),
      parser_(kStretch),
      code_(parameters.dictionaryBits + 1, parameters.positionBits) {
    BlockCode::InitialPrices(initialPrices_);
    prices_ = initialPrices_;
}

LzhEncoder::Result LzhEncoder::Encode(ByteReader& data, ByteWriter& out, uint64_t limit) {
    // Searches still running when this returns or throws are waited for, as
    // they use our members: dropping a future of std::async waits for its
    // thread (and drops a deferred search unrun).
    struct Finished {
        std::vector<std::unique_ptr<Search>>& searches;
        ~Finished() {
            for (auto& search : searches) search->done = {};
        }
    } finished{searches_};
    reader_.Start(data);
    LimitedSink sink(out, limit);
    BitWriter bits(sink);
    try {
        size_t started = 0;
        while (started < places_ && StartSearch(started)) ++started;
        for (size_t index = 0; index < started; ++index) {
            Search& search = *searches_[index % places_];
            search.done.get();
            // The first stretch starts from the prices of the member before.
            EncodeStretch(search.stretch, index == 0, bits);
            // Its place goes to the stretch after those started.
            if (StartSearch(started)) ++started;
        }
        bits.Flush();
        sink.Flush();
    } catch (const OutputTooLarge&) {
        return {false, reader_.Read(), sink.Written()};
    }
    return {true, reader_.Read(), sink.Written()};
}

// Reads the next stretch into the place of stretch `index` and starts its
// search; false at the end of the data.
bool LzhEncoder::StartSearch(size_t index) {
    const StretchReader::View view = reader_.Next();
    if (view.size == 0) return false;
    // Places are made when first needed: a file of one stretch needs one.
    if (index == searches_.size() && index < places_) searches_.push_back(std::make_unique<Search>(parameters_));
    Search& search = *searches_[index % places_];
    search.stretch.Assign(view.bytes, view.history, view.size, view.ahead);
    // A member of one stretch (most files) is searched when it is needed, on
    // this thread: a thread would cost more than it saves.
    const bool alone = index == 0 && view.size < kStretch;
    search.done = std::async(alone ? std::launch::deferred : std::launch::async,
                             [this, &search] { search.stretch.Collect(search.finder, settings_.limits); });
    return true;
}

void LzhEncoder::EncodeStretch(const Stretch& stretch, bool first, BitWriter& bits) {
    const unsigned passes = first ? settings_.firstPasses : settings_.stretchPasses;
    uint64_t planned = Plan(stretch, prices_, passes);
    // A member of one stretch is planned from the initial prices as well:
    // the codes of the member before can lead the parse of other data astray,
    // and the passes after it do not always find their way back. (In a longer
    // member the plan also gives the prices of the stretches after it, and
    // the cheaper plan does not always give the better prices.)
    // Data that barely shrink gain nothing from it.
    if (settings_.twoStarts && first && stretch.Size() < kStretch && planned < uint64_t{7} * stretch.Size() &&
        prices_ != initialPrices_) {
        steps_.swap(keptSteps_);
        pieces_.swap(keptPieces_);
        if (Plan(stretch, initialPrices_, passes) >= planned) {
            steps_.swap(keptSteps_);
            pieces_.swap(keptPieces_);
        }
    }
    for (const Piece& piece : pieces_) {
        code_.BuildSmallest(piece.counts);
        code_.Write(bits, steps_.data() + piece.first, piece.last - piece.first);
    }
    code_.GetPrices(prices_);
}

// Parses the stretch from the given prices and cuts it into blocks, in
// steps_ and pieces_; returns their bits.
uint64_t LzhEncoder::Plan(const Stretch& stretch, const Prices& start, unsigned passes) {
    steps_.clear();
    parser_.Parse(stretch, 0, stretch.Size(), start, steps_);
    Reparse(stretch, passes, 0, stretch.Size(), SIZE_MAX, steps_);
    Split();
    if (settings_.blockPasses > 0) {
        planned_.clear();
        for (Piece& piece : pieces_) {
            block_.assign(steps_.begin() + static_cast<ptrdiff_t>(piece.first),
                          steps_.begin() + static_cast<ptrdiff_t>(piece.last));
            piece.bits = Reparse(stretch, settings_.blockPasses, piece.begin, piece.end, BlockCode::kMaxSteps, block_);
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
    return bits;
}

// Parses bytes [begin, end) again with prices from the codes of their steps,
// as long as that makes them cost less in at most `maxSteps` steps; returns
// the bits of the steps kept, as one block.
uint64_t LzhEncoder::Reparse(const Stretch& stretch, unsigned passes, size_t begin, size_t end, size_t maxSteps, std::vector<Step>& steps) {
    Statistics counts;
    uint64_t bits = Measure(steps, counts);
    for (unsigned pass = 0; pass < passes; ++pass) {
        Prices prices;
        code_.GetPrices(prices);
        trial_.clear();
        parser_.Parse(stretch, begin, end, prices, trial_);
        uint64_t trialBits = Measure(trial_, counts);
        if (trialBits >= bits || trial_.size() > maxSteps) break;
        bits = trialBits;
        steps.swap(trial_);
    }
    return bits;
}

// Builds the codes of `steps` as one block and returns its bits.
uint64_t LzhEncoder::Measure(const std::vector<Step>& steps, Statistics& counts) {
    counts = {};
    counts.Add(steps.data(), steps.size());
    return code_.BuildAndMeasure(counts);
}

// Cuts the stretch's steps into blocks: pieces of settings_.unit steps, then
// the two neighbours that save the most bits as one block joined, again and
// again.
void LzhEncoder::Split() {
    pieces_.clear();
    size_t begin = 0;
    for (size_t first = 0; first < steps_.size(); first += settings_.unit) {
        Piece piece{first, std::min(first + settings_.unit, steps_.size()), begin, begin, {}, 0};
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

uint64_t LzhEncoder::JoinedBits(const Piece& left, const Piece& right) {
    if (left.counts.steps + right.counts.steps > BlockCode::kMaxSteps) return UINT64_MAX / 2;
    Statistics counts = left.counts;
    counts.Add(right.counts);
    return code_.BuildAndMeasure(counts);
}

}  // namespace lha
