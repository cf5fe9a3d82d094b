#pragma once
// The stretches of the member being packed, in the order they are coded,
// each searched in a place of its own: one stretch is coded while the
// searches of the ones after it run, oldest first, on the other processors
// (and on this thread while it waits for one). Once the member is read
// through, the members the caller names as following it are read and
// searched too, as far as the places go, so the threads do not stand still
// from one member to the next, however small the members are.
//
// The places form a ring: the stretches started and not yet coded are the
// `started_` places from `oldest_` on, the member's first and then those of
// the members read ahead, in turn. Places are made when first needed (a
// member of one stretch needs one), always the one after the last made, so
// while the ring is not complete the started places lie within the made
// ones without wrapping. Check() states these rules and raises
// ProgramFault when one is broken.

#include "lha/ByteIo.h"
#include "lha/HashChain.h"
#include "lha/LzhDecoder.h"
#include "lha/OptimalParser.h"
#include "lha/StretchReader.h"
#include "lha/TaskQueue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace lha {

class SearchQueue {
public:
    // `places` stretches of `stretch` bytes at most in memory at once (at
    // least one); each searched as deep as `depth` says.
    SearchQueue(const LzhParameters& parameters, size_t places, size_t stretch, const SearchDepth& depth);
    // Drops the searches still running: they use the places.
    ~SearchQueue();
    SearchQueue(const SearchQueue&) = delete;
    SearchQueue& operator=(const SearchQueue&) = delete;

    // Makes `data` the member whose stretches come out next, and
    // `following` the data to read, in turn, once `data` is through; they
    // must stay until they are begun or forgotten. When `data` was named as
    // following the member before, the stretches read ahead of it are kept,
    // and a read error met there is raised here; otherwise whatever was read
    // ahead is dropped. So is what was read ahead of members that
    // `following` no longer names in the same order.
    void Begin(ByteReader& data, std::span<ByteReader* const> following);

    struct Searched {
        const Stretch* stretch;  // null: the member is through
        bool first;              // the first stretch of its member
    };
    // The member's oldest stretch not coded yet, searched. Reads stretches
    // into the free places first and starts their searches. Raises what
    // reading or searching the member raised.
    Searched Oldest();
    // The stretch Oldest gave is coded: its place is free again.
    void Pop();

    // Drops the member's stretches not coded yet and stops reading it; those
    // of the members read ahead stay.
    void DropMember();
    // Drops every stretch, those read ahead too.
    void Forget();

    // The members named to follow that reading ahead has begun, in turn.
    std::vector<const ByteReader*> ReadAhead() const;

    // Bytes of the member read into stretches so far: all of it once Oldest
    // has found the member through.
    uint64_t MemberBytes() const { return memberBytes_; }

private:
    // One stretch and the search of it.
    struct Place {
        // Searched with the finder of the runner that runs the search.
        Place(const LzhParameters& parameters, size_t stretch, const SearchDepth& depth,
              std::vector<std::unique_ptr<HashChain>>& finders);
        Stretch stretch;
        bool first = false;  // the first stretch of its member
        TaskQueue::Task search;
    };
    // A member read ahead: following_[i] for the i-th of them.
    struct Ahead {
        ByteReader* data;
        size_t stretches = 0;         // started, at the end of the ring
        uint64_t bytes = 0;           // in them
        std::exception_ptr failure;   // raised reading it; nothing is read after it
    };

    void Fill();
    void ReadNext();
    void DropAheadFrom(size_t first);
    void Drop(Place& place);
    size_t AheadStretches() const;
    void Check() const;

    const LzhParameters parameters_;
    const size_t places_;  // size of the ring
    const size_t stretchSize_;
    const SearchDepth depth_;
    StretchReader reader_;
    // One finder a runner of the searches rather than one a place: a
    // runner's tables stay in its processor's cache from one search to the
    // next. A finder keeps nothing of one stretch that another could reach.
    std::vector<std::unique_ptr<HashChain>> finders_;
    TaskQueue searches_;
    std::vector<std::unique_ptr<Place>> ring_;  // the places made so far
    size_t oldest_ = 0;   // place of the oldest stretch started and not yet coded
    size_t started_ = 0;  // stretches started and not yet coded: the member's, then those read ahead
    ByteReader* member_ = nullptr;         // the data being coded
    std::vector<ByteReader*> following_;   // the data named to follow it, in turn
    std::deque<Ahead> ahead_;              // the first of following_, read ahead
    ByteReader* reading_ = nullptr;  // what reader_ reads: member_, the last read ahead, or nothing more
    bool readThrough_ = false;       // all named was read through: a member named later is read next
    bool firstStretch_ = false;      // reader_'s next stretch is the first of its data
    uint64_t memberBytes_ = 0;       // bytes of the member in the stretches started
};

}  // namespace lha
