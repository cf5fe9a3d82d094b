#include "lha/LzhEncoder.h"

#include <cstdint>
#include <vector>

namespace lha {

namespace {

constexpr size_t kSinkBuffer = size_t{1} << 16;
// Bytes parsed together: enough for several blocks, little memory.
constexpr size_t kStretch = size_t{1} << 17;
// Members planned from two starts are smaller: in larger ones, the codes
// of the member before rarely lead the parse astray for long.
constexpr size_t kTwoStartsBelow = size_t{1} << 14;
// Candidates tried per position, a match long enough to end the search, and
// parses. A member's later stretches start from the prices of the block
// before, which fit well enough: by default they are parsed once, as is a
// member's first stretch where the prices it starts from fit it, and the
// search is shallow unless the data show that a deeper one pays (see
// SearchDepth); --best always searches deep, parses each of their blocks
// again with the block's own prices, and plans a small file from two starts
// (on two threads; some 0.05% smaller).
LzhEncoder::Settings ChooseSettings(Effort effort) {
    if (effort == Effort::Best) {
        constexpr HashChain::Limits kDeep{.chain = 32, .nice = 128};
        return {.depth = {.shallow = kDeep, .deep = kDeep, .inside = kDeep, .coveredShare = 0, .gainedShare = 0},
                .firstPasses = 2,
                .stretchPasses = 0,
                .blockPasses = 1,
                .unit = 1024,
                .twoStarts = true,
                .keepsFitting = false};
    }
    return {.depth = {.shallow = {.chain = 12, .nice = 16},
                      .deep = {.chain = 24, .nice = 64},
                      .inside = {.chain = 8, .nice = 64},
                      .coveredShare = 50,
                      .gainedShare = 1},
            .firstPasses = 1,
            .stretchPasses = 0,
            .blockPasses = 0,
            .unit = 8192,
            .twoStarts = false,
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
    : parameters_(parameters),
      settings_(ChooseSettings(effort)),
      planner_(parameters, kStretch, settings_.blockPasses, settings_.unit, settings_.keepsFitting),
      queue_(parameters, places, kStretch, settings_.depth,
             settings_.twoStarts ? SearchQueue::AfterSearch([this](size_t place, const Stretch& stretch, bool first) {
                 PlanOtherStart(place, stretch, first);
             })
                                 : SearchQueue::AfterSearch()) {
    BlockCode::InitialPrices(initialPrices_);
    prices_ = initialPrices_;
    if (settings_.twoStarts)
        for (size_t place = 0; place < places; ++place)
            otherStarts_.push_back(std::make_unique<OtherStart>(
                StretchPlanner(parameters, kTwoStartsBelow, settings_.blockPasses, settings_.unit,
                               settings_.keepsFitting)));
}

// The searches still running, of the data read ahead too, plan into
// otherStarts_.
LzhEncoder::~LzhEncoder() { queue_.Forget(); }

LzhEncoder::Result LzhEncoder::Encode(ByteReader& data, ByteWriter& out, uint64_t limit,
                                      std::span<ByteReader* const> following) {
    queue_.Begin(data, following);
    LimitedSink sink(out, limit);
    BitWriter bits(sink);
    try {
        for (SearchQueue::Searched searched; (searched = queue_.Oldest()).stretch; queue_.Pop()) {
            // The first stretch starts from the prices of the member before.
            EncodeStretch(searched, bits);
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

// A small member is planned from the initial prices as well: the codes of
// the member before can lead the parse of other data astray, and the passes
// after it do not always find their way back. (In a longer member the plan
// also gives the prices of the stretches after it, and the cheaper plan does
// not always give the better prices.) That plan needs nothing of the member
// before, so it is made where the stretch was searched, while the members
// before are coded.
bool LzhEncoder::PlansTwoStarts(const Stretch& stretch, bool first) const {
    return settings_.twoStarts && first && stretch.Size() < kTwoStartsBelow;
}

void LzhEncoder::PlanOtherStart(size_t place, const Stretch& stretch, bool first) {
    OtherStart& other = *otherStarts_[place];
    other.planned =
        PlansTwoStarts(stretch, first) ? other.planner.Plan(stretch, initialPrices_, settings_.firstPasses) : UINT64_MAX;
}

void LzhEncoder::EncodeStretch(const SearchQueue::Searched& searched, BitWriter& bits) {
    const Stretch& stretch = *searched.stretch;
    const uint64_t planned =
        planner_.Plan(stretch, prices_, searched.first ? settings_.firstPasses : settings_.stretchPasses);
    StretchPlanner* chosen = &planner_;
    // Data that barely shrink gain nothing from the other start, nor does
    // the first member, which starts from the initial prices anyway.
    if (PlansTwoStarts(stretch, searched.first) && prices_ != initialPrices_ && planned < uint64_t{7} * stretch.Size()) {
        OtherStart& other = *otherStarts_[searched.place];
        if (other.planned < planned) chosen = &other.planner;
    }
    chosen->Write(bits, prices_);
}

}  // namespace lha
