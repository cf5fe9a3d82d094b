#include "lha/SearchQueue.h"

#include "lha/Error.h"

#include <algorithm>
#include <string>

namespace lha {

namespace {

// Bytes of the window before a stretch that its search needs.
size_t History(const LzhParameters& parameters) { return size_t{1} << parameters.dictionaryBits; }

// One place is the one coded: the others are searched meanwhile, on no more
// threads than leave a processor to the coding (none for no place: the
// constructor refuses it).
size_t SearchThreads(size_t places) {
    return std::min(std::max<size_t>(places, 1), WorkerThread::Cores()) - 1;
}

void Expect(bool holds, const char* rule) {
    if (!holds) throw ProgramFault(std::string("search queue: ") + rule);
}

}  // namespace

SearchQueue::Place::Place(const LzhParameters& parameters, size_t stretch, const SearchDepth& depth,
                          std::vector<std::unique_ptr<HashChain>>& finders)
    : stretch(stretch, History(parameters), HashChain::kHashedBytes),
      search([this, &depth, &finders](size_t runner) { this->stretch.Collect(*finders[runner], depth); }) {}

SearchQueue::SearchQueue(const LzhParameters& parameters, size_t places, size_t stretch,
                         const SearchDepth& depth)
    : parameters_(parameters),
      places_(places),
      stretchSize_(stretch),
      depth_(depth),
      reader_(stretch, History(parameters), HashChain::kHashedBytes),
      searches_(SearchThreads(places)) {
    Expect(places >= 1, "at least one place");
    for (size_t runner = 0; runner < searches_.Runners(); ++runner)
        finders_.push_back(std::make_unique<HashChain>(parameters.dictionaryBits));
}

SearchQueue::~SearchQueue() { Forget(); }

void SearchQueue::Begin(ByteReader& data, std::span<ByteReader* const> following) {
    member_ = &data;
    following_.assign(following.begin(), following.end());
    if (!ahead_.empty() && ahead_.front().data == &data) {
        // Its first stretches were started while the members before were coded.
        const Ahead begun = ahead_.front();
        ahead_.pop_front();
        if (begun.failure) {
            Forget();
            std::rethrow_exception(begun.failure);
        }
        memberBytes_ = begun.bytes;
        size_t kept = 0;
        while (kept < ahead_.size() && kept < following_.size() && ahead_[kept].data == following_[kept]) ++kept;
        DropAheadFrom(kept);
        if (readThrough_) {
            readThrough_ = false;
            ReadNext();
        }
    } else {
        Forget();
        reader_.Start(data);
        reading_ = &data;
        firstStretch_ = true;
        memberBytes_ = 0;
    }
    Check();
}

SearchQueue::Searched SearchQueue::Oldest() {
    Fill();
    if (started_ == AheadStretches()) return {nullptr, false};
    Place& place = *ring_[oldest_];
    searches_.Wait(place.search);
    return {&place.stretch, place.first};
}

void SearchQueue::Pop() {
    Expect(started_ > AheadStretches(), "only a stretch of the member is coded");
    oldest_ = (oldest_ + 1) % places_;
    --started_;
    Check();
}

void SearchQueue::DropMember() {
    for (size_t own = started_ - AheadStretches(); own > 0; --own, --started_) {
        Drop(*ring_[oldest_]);
        oldest_ = (oldest_ + 1) % places_;
    }
    if (reading_ == member_) reading_ = nullptr;
    Check();
}

void SearchQueue::Forget() {
    for (auto& place : ring_) Drop(*place);
    oldest_ = started_ = 0;
    ahead_.clear();
    reading_ = nullptr;
    readThrough_ = false;
}

// The members read ahead from the `first` on are no longer named to follow
// in that order: their stretches, the last in the ring, go, and reading goes
// on with what is named in their stead.
void SearchQueue::DropAheadFrom(size_t first) {
    if (first >= ahead_.size()) return;
    for (size_t i = first; i < ahead_.size(); ++i)
        for (size_t k = 0; k < ahead_[i].stretches; ++k) Drop(*ring_[(oldest_ + --started_) % places_]);
    ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(first), ahead_.end());
    reading_ = nullptr;
    readThrough_ = true;
}

// What reader_ read is through: the next member named is read ahead.
void SearchQueue::ReadNext() {
    const size_t next = ahead_.size();
    if (next >= following_.size()) {
        reading_ = nullptr;
        readThrough_ = true;
        return;
    }
    reading_ = following_[next];
    ahead_.push_back({reading_, 0, 0, nullptr});
    reader_.Start(*reading_);
    firstStretch_ = true;
}

// Reads stretches into the free places and starts their searches: the
// member's, then, once it is read through, those of the members after it.
void SearchQueue::Fill() {
    // Members of one stretch keep to one place.
    if (started_ == 0) oldest_ = 0;
    while (started_ < places_ && reading_) {
        const bool ahead = reading_ != member_;
        StretchReader::View view;
        try {
            view = reader_.Next();
        } catch (...) {
            if (!ahead) throw;
            // Not this member's error: Begin of the one that raised it raises it.
            ahead_.back().failure = std::current_exception();
            reading_ = nullptr;
            break;
        }
        if (view.size == 0) {
            ReadNext();
            continue;
        }
        const size_t index = (oldest_ + started_) % places_;
        if (index == ring_.size())
            ring_.push_back(std::make_unique<Place>(parameters_, stretchSize_, depth_, finders_));
        Place& place = *ring_[index];
        place.stretch.Assign(view.bytes, view.history, view.size, view.ahead);
        place.first = firstStretch_;
        firstStretch_ = false;
        if (ahead) {
            ++ahead_.back().stretches;
            ahead_.back().bytes += view.size;
        } else {
            memberBytes_ += view.size;
        }
        searches_.Add(place.search);
        ++started_;
    }
    Check();
}

// A search still running uses its place: it is waited for; one not begun is
// not made. What a dropped search raised is of no use.
void SearchQueue::Drop(Place& place) { searches_.Settle(place.search); }

std::vector<const ByteReader*> SearchQueue::ReadAhead() const {
    std::vector<const ByteReader*> data;
    for (const Ahead& ahead : ahead_) data.push_back(ahead.data);
    return data;
}

size_t SearchQueue::AheadStretches() const {
    size_t stretches = 0;
    for (const Ahead& ahead : ahead_) stretches += ahead.stretches;
    return stretches;
}

void SearchQueue::Check() const {
    Expect(started_ <= places_ && AheadStretches() <= started_, "no more stretches than places");
    Expect(oldest_ < places_, "the oldest place lies in the ring");
    // The next place to fill is one made, or the one to make next.
    Expect(ring_.size() == places_ || oldest_ + started_ <= ring_.size(), "places are made in ring order");
    Expect(ahead_.size() <= following_.size(), "only members named to follow are read ahead");
    for (size_t i = 0; i < ahead_.size(); ++i) {
        Expect(ahead_[i].data == following_[i], "members are read ahead in the order named");
        Expect(!ahead_[i].failure || (i + 1 == ahead_.size() && reading_ == nullptr),
               "nothing is read after a failure");
    }
    Expect(reading_ == nullptr || reading_ == (ahead_.empty() ? member_ : ahead_.back().data),
           "only the member or the last read ahead is read");
    Expect(!readThrough_ || (reading_ == nullptr && ahead_.size() == following_.size() &&
                             (ahead_.empty() || !ahead_.back().failure)),
           "reading stands still only when all named is read through");
}

}  // namespace lha
