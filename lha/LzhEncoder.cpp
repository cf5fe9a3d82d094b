#include "lha/LzhEncoder.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace lha {

namespace {

constexpr size_t kSinkBuffer = size_t{1} << 16;
// Bytes parsed together: enough for several blocks, little memory.
constexpr size_t kStretch = size_t{1} << 17;
// A member read ahead that is smaller is searched when it is needed: its
// search takes less than starting a thread for it.
constexpr size_t kSmallAhead = size_t{1} << 13;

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

LzhEncoder::Result LzhEncoder::Encode(ByteReader& data, ByteWriter& out, uint64_t limit, ByteReader* next) {
    if (readAhead_ == &data) {
        // Its first stretches were started while the member before was coded.
        readAhead_ = nullptr;
        ahead_ = 0;
        memberBytes_ = aheadBytes_;
        if (aheadFailure_) {
            const std::exception_ptr failure = aheadFailure_;
            Forget();
            std::rethrow_exception(failure);
        }
    } else {
        Forget();
        reader_.Start(data);
        reading_ = &data;
        firstStretch_ = true;
        memberBytes_ = 0;
    }
    member_ = &data;
    next_ = next;
    LimitedSink sink(out, limit);
    BitWriter bits(sink);
    try {
        StartSearches();
        while (started_ > ahead_) {
            Search& search = *searches_[oldest_];
            search.done.get();
            // The first stretch starts from the prices of the member before.
            EncodeStretch(search.stretch, search.first, bits);
            oldest_ = (oldest_ + 1) % places_;
            --started_;
            StartSearches();
        }
        bits.Flush();
        sink.Flush();
    } catch (const OutputTooLarge&) {
        DropMember();
        return {false, memberBytes_, sink.Written()};
    } catch (...) {
        Forget();
        throw;
    }
    return {true, memberBytes_, sink.Written()};
}

// Searches still running use our members: dropping a future of std::async
// waits for its thread (and drops a deferred search unrun).
void LzhEncoder::Forget() {
    for (auto& search : searches_) search->done = {};
    oldest_ = started_ = ahead_ = 0;
    reading_ = readAhead_ = nullptr;
    aheadFailure_ = nullptr;
}

// Drops the member's stretches not coded yet and stops reading it; the next
// member's, if started, stay.
void LzhEncoder::DropMember() {
    for (; started_ > ahead_; --started_) {
        searches_[oldest_]->done = {};
        oldest_ = (oldest_ + 1) % places_;
    }
    if (reading_ == member_) reading_ = nullptr;
}

// Reads stretches into the free places and starts their searches: the
// member's, then, once it is read through, the next member's.
void LzhEncoder::StartSearches() {
    // Members of one stretch keep to one place.
    if (started_ == 0) oldest_ = 0;
    while (started_ < places_ && reading_) {
        const bool ahead = reading_ != member_;
        StretchReader::View view;
        if (!ahead) {
            view = reader_.Next();
        } else {
            try {
                view = reader_.Next();
            } catch (...) {
                // Not this member's error: the call that encodes the next one raises it.
                aheadFailure_ = std::current_exception();
                reading_ = nullptr;
                return;
            }
        }
        if (view.size == 0) {
            reading_ = ahead ? nullptr : next_;
            if (reading_) {
                reader_.Start(*reading_);
                readAhead_ = reading_;
                firstStretch_ = true;
                aheadBytes_ = 0;
            }
            continue;
        }
        // Places are made when first needed: a file of one stretch needs one.
        const size_t index = (oldest_ + started_) % places_;
        if (index == searches_.size()) searches_.push_back(std::make_unique<Search>(parameters_));
        Search& search = *searches_[index];
        search.stretch.Assign(view.bytes, view.history, view.size, view.ahead);
        search.first = firstStretch_;
        firstStretch_ = false;
        (ahead ? aheadBytes_ : memberBytes_) += view.size;
        if (ahead) ++ahead_;
        // A member of one stretch (most files) is searched when it is needed,
        // on this thread: a thread would cost more than it saves. When it is
        // read ahead, it is searched meanwhile unless it is small.
        const bool alone = search.first && view.size < kStretch;
        const bool later = alone && (!ahead || view.size < kSmallAhead);
        search.done = std::async(later ? std::launch::deferred : std::launch::async,
                                 [this, &search] { search.stretch.Collect(search.finder, settings_.limits); });
        ++started_;
    }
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
