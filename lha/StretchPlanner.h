#pragma once
// Plans how one stretch of a member is coded: parses it with the prices it
// starts from, parses it again with the prices of its own codes as long as
// that makes it smaller, cuts it into blocks where separate codes cost less
// than one, and (if asked) parses each block once more with the prices of
// the block's own codes. A planner has its own parser, codes and buffers, so
// two plans of one stretch can be made side by side.

#include "lha/BitWriter.h"
#include "lha/BlockCode.h"
#include "lha/LzhDecoder.h"
#include "lha/OptimalParser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha {

class StretchPlanner {
public:
    // Stretches of at most `capacity` bytes; `blockPasses` parses of each
    // block with its own prices; blocks cut at multiples of `unit` steps;
    // `keepsFitting`: a stretch whose first parse's prices fit it is not
    // parsed again (see Reparse).
    StretchPlanner(const LzhParameters& parameters, size_t capacity, unsigned blockPasses, size_t unit,
                   bool keepsFitting);

    struct Planned {
        uint64_t bits;  // of the blocks
        bool fitted;    // the steps parsed with `start` cost by it nearly what their own codes make of them
    };
    // Plans the stretch from the prices `start` with `passes` further parses
    // of the whole.
    Planned Plan(const Stretch& stretch, const Prices& start, unsigned passes);
    // Puts the last plan aside, while another is made; taking it back makes
    // it the last plan again, in place of the other.
    void SetAside();
    void TakeBack();

    // Writes the blocks of the last plan, and gives the prices of the last
    // block's codes, for the stretch after it.
    void Write(BitWriter& bits, Prices& prices);

private:
    // Steps [first, last) of the stretch's parse, coding its bytes [begin, end).
    struct Piece {
        size_t first, last;
        size_t begin, end;
        Statistics counts;
        uint64_t bits;
    };

    // Prices within this many thousandths of what the steps' own codes cost
    // fit: with keepsFitting the steps are not parsed again. Prices further
    // off come from a member of another kind, and there a parse with the
    // codes' own pays.
    static constexpr uint64_t kFittingPerMille = 30;

    struct Reparsed {
        uint64_t bits;  // of the steps kept, as one block
        bool settled;   // a parse with their own codes' prices was made and found nothing cheaper
        bool fitted;    // the prices they were parsed with fitted them
    };
    Reparsed Reparse(const Stretch& stretch, unsigned passes, size_t begin, size_t end, size_t maxSteps,
                     std::vector<Step>& steps, uint64_t priced = UINT64_MAX, bool keepsFitting = false);
    uint64_t Measure(const std::vector<Step>& steps, Statistics& counts);
    void Split();
    uint64_t JoinedBits(const Piece& left, const Piece& right);

    const unsigned blockPasses_;
    const bool keepsFitting_;
    const size_t unit_;
    OptimalParser parser_;
    BlockCode code_;
    std::vector<Step> steps_, trial_, block_, planned_, asideSteps_;
    std::vector<Piece> pieces_, asidePieces_;
    std::vector<uint64_t> joined_;  // bits of each two neighbouring pieces as one
};

}  // namespace lha
