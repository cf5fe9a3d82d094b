#include "lha/LzhEncoder.h"

#include <algorithm>
#include <cstdint>

namespace lha {

namespace {

constexpr size_t kSinkBuffer = size_t{1} << 16;
// Bytes parsed together: enough for several blocks, little memory.
constexpr size_t kStretch = size_t{1} << 17;
// A member read ahead that is smaller is searched when it is needed: handing
// its search to another thread gains nothing.
constexpr size_t kSmallAhead = size_t{1} << 13;

// Candidates tried per position, a match long enough to end the search, and
// parses. A member's later stretches start from the prices of the block
// before, which fit well enough: by default they are parsed once (the search
// takes most of the time, and a short one still finds what pays); --best
// parses each of their blocks again with the block's own prices, and plans a
// small file from two starts (on two threads; some 0.05% smaller).
LzhEncoder::Settings ChooseSettings(Effort effort) {
    if (effort == Effort::Best) return {{32, 128}, 2, 0, 1, 1024, true};
    return {{12, 16}, 1, 0, 0, 8192, false};
}

// Stretches in memory at once: one being coded, the others searched meanwhile,
// each by a thread of its place.
size_t StretchesAtOnce() {
    return std::clamp<size_t>(WorkerThread::Processors() + 1, 2, 4);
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
      planner_(parameters, kStretch, settings_.blockPasses, settings_.unit) {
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
            Finish(search);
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

void LzhEncoder::Forget() {
    for (auto& search : searches_) Drop(*search);
    oldest_ = started_ = ahead_ = 0;
    reading_ = readAhead_ = nullptr;
    aheadFailure_ = nullptr;
}

// Drops the member's stretches not coded yet and stops reading it; the next
// member's, if started, stay.
void LzhEncoder::DropMember() {
    for (; started_ > ahead_; --started_) {
        Drop(*searches_[oldest_]);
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
        try {
            view = reader_.Next();
        } catch (...) {
            if (!ahead) throw;
            // Not this member's error: the call that encodes the next one raises it.
            aheadFailure_ = std::current_exception();
            reading_ = nullptr;
            return;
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
        // on this thread: nothing else is to be done meanwhile. When it is
        // read ahead, it is searched meanwhile unless it is small.
        const bool alone = search.first && view.size < kStretch;
        const bool later = alone && (!ahead || view.size < kSmallAhead);
        search.later = later;
        if (!later) search.worker.Start([this, &search] { search.stretch.Collect(search.finder, settings_.limits); });
        ++started_;
    }
}

// Waits for the search of the stretch, or makes it now.
void LzhEncoder::Finish(Search& search) {
    if (search.later) {
        search.later = false;
        search.stretch.Collect(search.finder, settings_.limits);
    } else {
        search.worker.Wait();
    }
}

// A search still running uses its place: it is waited for; one not begun is
// not made. What a dropped search raised is of no use.
void LzhEncoder::Drop(Search& search) {
    search.later = false;
    search.worker.Settle();
}

void LzhEncoder::EncodeStretch(const Stretch& stretch, bool first, BitWriter& bits) {
    const unsigned passes = first ? settings_.firstPasses : settings_.stretchPasses;
    // A member of one stretch is planned from the initial prices as well:
    // the codes of the member before can lead the parse of other data astray,
    // and the passes after it do not always find their way back. (In a longer
    // member the plan also gives the prices of the stretches after it, and
    // the cheaper plan does not always give the better prices.)
    // Data that barely shrink gain nothing from it. The second plan is made
    // on another thread beside the first, unless the last one was not needed.
    const bool twoStarts = settings_.twoStarts && first && stretch.Size() < kStretch && prices_ != initialPrices_;
    uint64_t otherPlanned = 0;
    if (twoStarts) {
        if (!otherPlanner_) {
            otherPlanner_ = std::make_unique<StretchPlanner>(parameters_, kStretch, settings_.blockPasses, settings_.unit);
            otherThread_ = std::make_unique<WorkerThread>();
        }
        if (otherStartPaid_)
            otherThread_->Start([this, &stretch, passes, &otherPlanned] {
                otherPlanned = otherPlanner_->Plan(stretch, initialPrices_, passes);
            });
    }
    // The other plan uses this stretch until it is waited for; when it is
    // not wanted, neither is what it raised.
    struct Waited {
        WorkerThread* thread;
        ~Waited() {
            if (thread) thread->Settle();
        }
    } waited{otherThread_.get()};
    const uint64_t planned = planner_.Plan(stretch, prices_, passes);
    StretchPlanner* chosen = &planner_;
    if (twoStarts) {
        otherStartPaid_ = planned < uint64_t{7} * stretch.Size();
        if (otherStartPaid_) {
            if (otherThread_->Busy()) otherThread_->Wait();
            else otherPlanned = otherPlanner_->Plan(stretch, initialPrices_, passes);
            if (otherPlanned < planned) chosen = otherPlanner_.get();
        }
    }
    chosen->Write(bits, prices_);
}

}  // namespace lha
