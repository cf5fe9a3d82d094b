#include "lha/SearchQueue.h"

#include "lha/Error.h"

#include <string>

namespace lha {

namespace {

// Bytes of the window before a stretch that its search needs.
size_t History(const LzhParameters& parameters) { return size_t{1} << parameters.dictionaryBits; }

void Expect(bool holds, const char* rule) {
    if (!holds) throw ProgramFault(std::string("search queue: ") + rule);
}

}  // namespace

SearchQueue::Place::Place(const LzhParameters& parameters, size_t stretch)
    : finder(parameters.dictionaryBits), stretch(stretch, History(parameters), HashChain::kHashedBytes) {}

SearchQueue::SearchQueue(const LzhParameters& parameters, size_t places, size_t stretch,
                         const SearchDepth& depth, AfterSearch after)
    : parameters_(parameters),
      places_(places),
      stretchSize_(stretch),
      depth_(depth),
      after_(std::move(after)),
      reader_(stretch, History(parameters), HashChain::kHashedBytes) {
    Expect(places >= 1, "at least one place");
}

SearchQueue::~SearchQueue() { Forget(); }

void SearchQueue::Begin(ByteReader& data, ByteReader* next) {
    member_ = &data;
    next_ = next;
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
        // Read through while the member before was coded: the one after it
        // is read ahead now, or it would be searched only when it is needed.
        if (aheadThrough_) {
            aheadThrough_ = false;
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
    if (started_ == ahead_) return {nullptr, false, 0};
    Finish(oldest_);
    const Place& place = *ring_[oldest_];
    return {&place.stretch, place.first, oldest_};
}

void SearchQueue::Pop() {
    Expect(started_ > ahead_, "only a stretch of the member is coded");
    oldest_ = (oldest_ + 1) % places_;
    --started_;
    Check();
}

void SearchQueue::DropMember() {
    for (; started_ > ahead_; --started_) {
        Drop(*ring_[oldest_]);
        oldest_ = (oldest_ + 1) % places_;
    }
    if (reading_ == member_) reading_ = nullptr;
    Check();
}

void SearchQueue::Forget() {
    for (auto& place : ring_) Drop(*place);
    oldest_ = started_ = ahead_ = 0;
    reading_ = readAhead_ = nullptr;
    aheadThrough_ = false;
    aheadFailure_ = nullptr;
}

// The member is read through: reads the next one, if known, ahead.
void SearchQueue::ReadNext() {
    reading_ = next_;
    if (!reading_) return;
    reader_.Start(*reading_);
    readAhead_ = reading_;
    firstStretch_ = true;
    aheadBytes_ = 0;
}

// Reads stretches into the free places and starts their searches: the
// member's, then, once it is read through, the next member's.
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
            // Not this member's error: Begin of the next one raises it.
            aheadFailure_ = std::current_exception();
            reading_ = nullptr;
            break;
        }
        if (view.size == 0) {
            if (ahead) {
                reading_ = nullptr;
                aheadThrough_ = true;
            } else {
                ReadNext();
            }
            continue;
        }
        const size_t index = (oldest_ + started_) % places_;
        if (index == ring_.size()) ring_.push_back(std::make_unique<Place>(parameters_, stretchSize_));
        Place& place = *ring_[index];
        place.stretch.Assign(view.bytes, view.history, view.size, view.ahead);
        place.first = firstStretch_;
        firstStretch_ = false;
        (ahead ? aheadBytes_ : memberBytes_) += view.size;
        if (ahead) ++ahead_;
        // A member of one stretch (most files) is searched when it is needed,
        // on this thread: nothing else is to be done meanwhile. When it is
        // read ahead, it is searched meanwhile, small as it may be: a tree of
        // small files is searched on one thread while it is coded on another.
        place.later = place.first && view.size < stretchSize_ && !ahead;
        if (!place.later) place.worker.Start([this, &place, index] { Search(place, index); });
        ++started_;
    }
    Check();
}

// On the place's thread: the ring may grow meanwhile, so the place is given.
void SearchQueue::Search(Place& place, size_t index) {
    place.stretch.Collect(place.finder, depth_);
    if (after_) after_(index, place.stretch, place.first);
}

// Waits for the search of the stretch, or makes it now.
void SearchQueue::Finish(size_t index) {
    Place& place = *ring_[index];
    if (place.later) {
        place.later = false;
        Search(place, index);
    } else {
        place.worker.Wait();
    }
}

// A search still running uses its place: it is waited for; one not begun is
// not made. What a dropped search raised is of no use.
void SearchQueue::Drop(Place& place) {
    place.later = false;
    place.worker.Settle();
}

void SearchQueue::Check() const {
    Expect(started_ <= places_ && ahead_ <= started_, "no more stretches than places");
    Expect(oldest_ < places_, "the oldest place lies in the ring");
    // The next place to fill is one made, or the one to make next.
    Expect(ring_.size() == places_ || oldest_ + started_ <= ring_.size(), "places are made in ring order");
    Expect(readAhead_ == nullptr || readAhead_ == next_, "only the next member is read ahead");
    Expect(ahead_ == 0 || readAhead_ != nullptr, "stretches ahead belong to the next member");
    Expect(reading_ == nullptr || reading_ == member_ || reading_ == readAhead_, "only the member or the next is read");
    Expect(!aheadFailure_ || reading_ == nullptr, "nothing is read after a failure");
    Expect(!aheadThrough_ || (reading_ == nullptr && readAhead_ != nullptr && !aheadFailure_),
           "a member read through ahead is no longer read");
}

}  // namespace lha
