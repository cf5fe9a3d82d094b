#include "lha/LzhEncoder.h"

#include <cstdint>
#include <vector>

namespace lha {

namespace {

constexpr size_t kSinkBuffer = size_t{1} << 16;
// Bytes parsed together: enough for several blocks, little memory.
constexpr size_t kStretch = size_t{1} << 17;
// Candidates tried per position, a match long enough to end the search, and
// parses. A member's later stretches start from the prices of the block
// before, which fit well enough: by default they are parsed once, as is a
// member's first stretch where the prices it starts from fit it, and the
// search is shallow unless the data show that a deeper one pays (see
// SearchDepth); blocks are cut at multiples of 4,096 steps (data whose
// statistics change quickly, as a library's tables, gain half a percent
// and more, at no cost in time). --best always searches deep, parses a
// member's first stretch once more with its own prices and each block once
// more with the block's, and weighs cuts between blocks every 512 steps
// (finer cuts gain more than further parses or planning small files from a
// second start did, and cost less).
LzhEncoder::Settings ChooseSettings(Effort effort) {
    if (effort == Effort::Best) {
        constexpr HashChain::Limits kDeep{.chain = 32, .nice = 64};
        return {.depth = {.shallow = kDeep,
                          .deep = kDeep,
                          .inside = kDeep,
                          .coveredShare = 0,
                          .gainedShare = 0,
                          .deepPassedOver = kDeep.nice},
                .firstPasses = 1,
                .stretchPasses = 0,
                .blockPasses = 1,
                .unit = 512,
                .keepsFitting = false};
    }
    return {.depth = {.shallow = {.chain = 12, .nice = 16},
                      .deep = {.chain = 24, .nice = 64},
                      .inside = {.chain = 8, .nice = 64},
                      .coveredShare = 50,
                      .gainedShare = 1,
                      .deepPassedOver = 40},
            .firstPasses = 1,
            .stretchPasses = 0,
            .blockPasses = 0,
            .unit = 4096,
            .keepsFitting = true};
}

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

LzhEncoder::LzhEncoder(const LzhParameters& parameters, Effort effort, size_t places)
    : settings_(ChooseSettings(effort)),
      planner_(parameters, kStretch, settings_.blockPasses, settings_.unit, settings_.keepsFitting),
      queue_(parameters, places, kStretch, settings_.depth) {
    BlockCode::InitialPrices({}, prices_);
}

// The searches of the data read ahead may still run: they use the places.
LzhEncoder::~LzhEncoder() { queue_.Forget(); }

LzhEncoder::Result LzhEncoder::Encode(ByteReader& data, ByteWriter& out, uint64_t limit,
                                      std::span<ByteReader* const> following) {
    queue_.Begin(data, following);
    LimitedSink sink(out, limit);
    BitWriter bits(sink);
    try {
        for (SearchQueue::Searched searched; (searched = queue_.Oldest()).stretch; queue_.Pop()) {
            // The first stretch starts from the prices of the member before.
            EncodeStretch(*searched.stretch, searched.first, bits);
        }
        bits.Flush();
        sink.Flush();
    } catch (const OutputTooLarge&) {
        queue_.DropMember();
        return {false, queue_.MemberBytes(), sink.Written()};
    } catch (...) {
        queue_.Forget();
        throw;
    }
    return {true, queue_.MemberBytes(), sink.Written()};
}

void LzhEncoder::Forget() { queue_.Forget(); }

// Each stretch starts from the prices the one before left, and so a member's
// first decides where all of its stretches go: from prices that make
// literals dear the parse takes many matches, and the codes make literals
// dearer still; from prices that make them cheap it takes few, and the codes
// make matches dearer. Either can lose several percent (far matches in
// place of the digits of a table of numbers; the literals of a program's
// code). So where the prices a member's first stretch starts from do not fit
// it (the archive's first member starts from eight bits a literal), it is
// also planned from prices of its bytes' own frequencies, and the start
// that codes it in fewer bits is kept.
void LzhEncoder::EncodeStretch(const Stretch& stretch, bool first, BitWriter& bits) {
    const unsigned passes = first ? settings_.firstPasses : settings_.stretchPasses;
    const StretchPlanner::Planned planned = planner_.Plan(stretch, prices_, passes);
    if (first && !planned.fitted) {
        Prices own;
        BlockCode::InitialPrices({stretch.Bytes(), stretch.Size()}, own);
        planner_.SetAside();
        if (planner_.Plan(stretch, own, passes).bits >= planned.bits) planner_.TakeBack();
    }
    planner_.Write(bits, prices_);
}

}  // namespace lha
