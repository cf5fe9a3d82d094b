#pragma once
// Encoder of the methods -lh5-, -lh6- and -lh7-: LZ77 with hash chains and
// optimal parsing, then static Huffman codes per block, in the block format
// that LzhDecoder reads. The input goes in stretches: each is searched once,
// parsed with prices from code lengths (the last block's, then its own), and
// cut into blocks where separate codes cost less than one. Stretches are
// searched side by side, each by its own finder over a copy of it and the
// window before it, while the one before is coded; the first stretches of
// the next member too, when the caller names it. Memory is the same for
// every member size: a few stretches, their matches and finders.

#include "lha/BitWriter.h"
#include "lha/BlockCode.h"
#include "lha/ByteIo.h"
#include "lha/HashChain.h"
#include "lha/LzhDecoder.h"
#include "lha/OptimalParser.h"
#include "lha/StretchPlanner.h"
#include "lha/SearchQueue.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lha {

// Default: several times as fast as the reference packers, and no larger.
// Best: the smallest output we can find, at a fraction of the speed.
enum class Effort { Default, Best };

class LzhEncoder {
public:
    struct Result {
        bool shrank;      // false: the output would not have been smaller than `limit` allows
        uint64_t read;    // bytes of `data` handed to the search so far: all of them when it shrank
        uint64_t written; // bytes given to the output
    };

    // Stretches in memory at once when the caller does not say: one coded,
    // four searched meanwhile or waiting to be coded. Where coding is slower
    // than searching for a while (the first stretches of members, small
    // members) the searches go on ahead, and make up for where it is faster.
    static constexpr size_t kDefaultPlaces = 5;

    // `places` (at least one) is how many stretches are in memory at once,
    // searched on as many threads as leave a processor to the coding: the
    // output does not depend on either.
    LzhEncoder(const LzhParameters& parameters, Effort effort, size_t places = kDefaultPlaces);
    // Drops the searches still running, of the data read ahead too.
    ~LzhEncoder();

    // Encodes all of `data` into `out`. Stops early, with shrank false, as
    // soon as the output would exceed `limit` bytes; `out` has then been given
    // at most `limit` bytes.
    // `following`, when given, is the data of the following calls, in turn:
    // once `data` is read through, their first stretches may be read and
    // searched while `data` is coded. The following call should then be
    // Encode(*following[0], ..., the rest of `following` and what comes
    // after) or Forget(), while they are all still there; what was read ahead
    // of data not named so is dropped. A read error in one of them is raised
    // by the call that encodes it.
    Result Encode(ByteReader& data, ByteWriter& out, uint64_t limit, std::span<ByteReader* const> following = {});

    // The data given as `following` that the encoder has begun to read, in
    // turn: the first is the one to encode next, if it was named so.
    std::vector<const ByteReader*> ReadAhead() const { return queue_.ReadAhead(); }

    // Drops whatever was read ahead of the data given as `following`.
    void Forget();

    struct Settings {
        SearchDepth depth;
        // Parses of a stretch with prices from its own codes: for a member's
        // first stretch (priced by another member's codes at first), and for the others.
        unsigned firstPasses, stretchPasses;
        unsigned blockPasses;  // parses of each block with prices from its own codes
        size_t unit;           // blocks are cut at multiples of this many steps
        bool keepsFitting;     // a first stretch whose prices fit is not parsed again
    };

private:
    class LimitedSink;
    void EncodeStretch(const Stretch& stretch, bool first, BitWriter& bits);

    const Settings settings_;
    StretchPlanner planner_;
    Prices prices_{};  // those the next stretch starts from
    SearchQueue queue_;
};

}  // namespace lha
