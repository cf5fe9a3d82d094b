#include "lha/PmarcDecoder.h"

#include "lha/Error.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace lha {

namespace {

[[noreturn]] void Bad(const std::string& what) { throw Error(ErrorKind::BadData, what); }

// The recency list's first order: five rising runs of byte values.
constexpr std::array<uint8_t, 256> kFirstRecency = [] {
    std::array<uint8_t, 256> list{};
    constexpr unsigned kRuns[][2] = {{0x20, 0x80}, {0x00, 0x20}, {0xA0, 0xE0}, {0x80, 0xA0}, {0xE0, 0x100}};
    unsigned at = 0;
    for (const auto& [from, to] : kRuns)
        for (unsigned value = from; value < to; ++value) list[at++] = static_cast<uint8_t>(value);
    return list;
}();

// -pm1-: the codes of the literal classes, by selector; alternatives are
// separated by '|', a class without a code is null, and "" takes no bits.
constexpr unsigned kLiteralClasses = 6;
constexpr const char* kClassCodes[32][kLiteralClasses] = {
    {"0000", "0001", "001", "01", "10", "11"},
    {"000", "001", "010", "10", "11", "011"},
    {"000", "001", "01", "10", "110", "111"},
    {"00", "010", "011", "10", "110", "111"},
    {"00", "010", "10", "011", "110", "111"},
    {"00", "010", "10", "11", "0110", "0111"},
    {"00", "01", "100", "101", "110", "111"},
    {"00", "01", "100", "11", "1010", "1011"},
    {"00", "01", "10", "110", "1110", "1111"},
    {"0", "1000", "101", "110", "111", "1001"},
    {"0", "1000", "101", "11", "10010", "10011"},
    {"0", "1000", "1001", "101", "110", "111"},
    {"0", "100", "1010", "110", "111", "1011"},
    {"0", "100", "101", "110", "1110", "1111"},
    {"0", "100", "11", "1010", "10110", "10111"},
    {"0", "10", "1100", "1101", "1110", "1111"},
    {"0", "10", "110", "1110", "11110", "11111"},
    {nullptr, nullptr, "01", "000|10", "001|11", nullptr},
    {"00", "010", "10", "11", "011", nullptr},
    {"00", "01", "10", "110", "111", nullptr},
    {"0", "1000", "101", "11", "1001", nullptr},
    {"0", "100", "101", "110", "111", nullptr},
    {"0", "100", "11", "1010", "1011", nullptr},
    {"0", "10", "110", "1110", "1111", nullptr},
    {"000", "001", "01", "1", nullptr, nullptr},
    {"00", "010", "1", "011", nullptr, nullptr},
    {"00", "01", "10", "11", nullptr, nullptr},
    {"0", "100", "11", "101", nullptr, nullptr},
    {"0", "10", "110", "111", nullptr, nullptr},
    {"0", "10", "11", nullptr, nullptr, nullptr},
    {"0", "1", nullptr, nullptr, nullptr, nullptr},
    {"", nullptr, nullptr, nullptr, nullptr, nullptr},
};
constexpr unsigned kClassCodeBits = 5;  // the longest class code
constexpr uint16_t kClassValid = 0x8000;
constexpr unsigned kClassFieldBits[kLiteralClasses] = {4, 4, 5, 6, 6, 6};
constexpr unsigned kClassBase[kLiteralClasses] = {0, 16, 32, 64, 128, 192};

constexpr unsigned kPm1LongestRun = 216;  // a run this long has no copy after it
constexpr unsigned kPm1CopyKinds = 6;
constexpr unsigned kPm1DistanceBase[kPm1CopyKinds] = {1, 65, 1, 65, 577, 2625};
constexpr unsigned kPm1DistanceBits[kPm1CopyKinds] = {6, 8, 6, 9, 11, 13};
// Output counts from which the copy kinds' codes take their second and third bits.
constexpr uint64_t kPm1SecondKindBit = 64;
constexpr uint64_t kPm1NearKindBit = 576;
constexpr uint64_t kPm1FarKindBit = 2624;

// -pm2-
constexpr size_t kPm2History = 8192;
constexpr unsigned kPm2LiteralSymbols = 8;
constexpr unsigned kPm2FieldBits[kPm2LiteralSymbols] = {3, 3, 4, 5, 5, 5, 6, 6};
constexpr unsigned kPm2LiteralBase[kPm2LiteralSymbols] = {0, 8, 16, 32, 64, 96, 128, 192};
constexpr unsigned kPm2ShortCopy = 8;     // length 2, a 6-bit distance without the distance code
constexpr unsigned kPm2LongestRun = 28;   // 256 copies of the last byte
constexpr unsigned kPm2Commands = 29;
constexpr unsigned kPm2DistanceSymbols = 8;
// The output counts at which codes are replaced: these, then every kPm2UpdateStep.
constexpr uint64_t kPm2FirstUpdate = 1024;
constexpr uint64_t kPm2UpdateStep = 4096;
// From this many symbols on, a command code has copies that need the distance code.
constexpr unsigned kPm2DistanceCommands = 10;

}  // namespace

void SmallPrefixCode::Build(const uint8_t* lengths, unsigned count, const char* what) {
    what_ = what;
    perLength_.fill(0);
    uint64_t space = 0;
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > kMaxLength)
            Bad(std::string("a code length of ") + std::to_string(lengths[symbol]) + " bits in the " + what);
        ++perLength_[lengths[symbol]];
        if (lengths[symbol]) space += uint64_t{1} << (kMaxLength - lengths[symbol]);
    }
    if (space > (uint64_t{1} << kMaxLength)) Bad(std::string("over-subscribed code in the ") + what);
    empty_ = space == 0;
    uint32_t code = 0;
    unsigned index = 0;
    for (unsigned length = 1; length <= kMaxLength; ++length) {
        first_[length] = code;
        index_[length] = static_cast<uint8_t>(index);
        for (unsigned symbol = 0; symbol < count; ++symbol)
            if (lengths[symbol] == length) sorted_[index++] = static_cast<uint8_t>(symbol);
        code = (code + perLength_[length]) << 1;
    }
    fast_.fill(0);
    for (unsigned length = 1; length <= kFastBits; ++length)
        for (unsigned i = 0; i < perLength_[length]; ++i) {
            size_t from = size_t{first_[length] + i} << (kFastBits - length);
            auto entry = static_cast<uint16_t>(kValid | length << 8 | sorted_[index_[length] + i]);
            std::fill_n(fast_.begin() + static_cast<ptrdiff_t>(from), size_t{1} << (kFastBits - length), entry);
        }
}

void SmallPrefixCode::BuildSingle(unsigned symbol) {
    empty_ = false;
    fast_.fill(static_cast<uint16_t>(kValid | symbol));
}

unsigned SmallPrefixCode::Decode(BitCursor& in) const {
    uint16_t entry = fast_[in.Peek() >> (64 - kFastBits)];
    if (entry & kValid) {
        in.Consume((entry >> 8) & 0x7F);
        return entry & 0xFF;
    }
    // A code longer than the fast table, bit by bit.
    uint64_t bits = in.Peek();
    uint32_t code = 0;
    for (unsigned length = 1; !empty_ && length <= kMaxLength; ++length) {
        code = code << 1 | static_cast<uint32_t>(bits >> (64 - length) & 1);
        if (code - first_[length] < perLength_[length]) {
            in.Consume(length);
            return sorted_[index_[length] + code - first_[length]];
        }
    }
    Bad(std::string("a code that the ") + what_ + " does not hold");
}

uint32_t PmarcDecoder::Take(unsigned n) { return bits_.Read(n); }

void PmarcDecoder::Start(uint64_t originalSize) {
    recent_ = kFirstRecency;
    count_ = 0;
    size_ = originalSize;
    nextUpdate_ = UINT64_MAX;
}

unsigned PmarcDecoder::Clamped(unsigned length) const {
    return static_cast<unsigned>(std::min<uint64_t>(length, size_ - count_));
}

// The recency list moves by whole blocks (memmove, memchr), not value by
// value: in data that compresses little the values sit far back.
inline uint8_t PmarcDecoder::Recent(unsigned position) {
    uint8_t value = recent_[position];
    std::memmove(recent_.data() + 1, recent_.data(), position);
    recent_[0] = value;
    return value;
}

inline void PmarcDecoder::Touch(uint8_t value) {
    if (recent_[0] == value) return;
    const auto* at = static_cast<const uint8_t*>(std::memchr(recent_.data() + 1, value, recent_.size() - 1));
    Recent(static_cast<unsigned>(at - recent_.data()));  // every value is in the list
}

// A copy longer than its distance repeats the `distance` bytes before it,
// which are at the front of the list already: moving the same values in the
// same order again leaves the list as its last `distance` bytes leave it.
void PmarcDecoder::Copy(uint8_t*& op, unsigned distance, unsigned length) {
    CopyMatch(op, distance, length);
    const uint8_t* const end = op + length;
    for (const uint8_t* at = end - std::min(length, distance); at < end; ++at) Touch(*at);
    op += length;
    count_ += length;
}

// ---- -pm1-

void PmarcDecoder::DecodePm1(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window,
                             ByteWriter& out) {
    // PMarc leaves out the copy after a member's last literal run; a stream
    // that needs bits past its end gets zeros, and the CRC judges the result.
    bits_.Start(data, dataSize, true);
    Start(originalSize);
    copyFollows_ = false;
    if (originalSize > 0) {
        classCode_.fill(0);
        const auto& codes = kClassCodes[Take(kClassCodeBits)];
        for (unsigned literalClass = 0; literalClass < kLiteralClasses; ++literalClass) {
            if (!codes[literalClass]) continue;
            std::string_view alternatives = codes[literalClass];
            for (size_t from = 0; from <= alternatives.size();) {
                size_t to = std::min(alternatives.find('|', from), alternatives.size());
                unsigned code = 0;
                for (size_t i = from; i < to; ++i) code = code << 1 | (alternatives[i] == '1');
                auto length = static_cast<unsigned>(to - from);
                auto entry = static_cast<uint16_t>(kClassValid | literalClass << 8 | length);
                std::fill_n(classCode_.begin() + (code << (kClassCodeBits - length)),
                            size_t{1} << (kClassCodeBits - length), entry);
                from = to + 1;
            }
        }
    }
    window.Run(originalSize, 0, bits_, out, [this](uint8_t* op, uint8_t* stop, const uint8_t*) {
        return DecodePm1Until(op, stop);
    });
}

// A step writes at most one literal run or one copy, so it passes `stop` by
// less than the window's slack.
uint8_t* PmarcDecoder::DecodePm1Until(uint8_t* op, uint8_t* const stop) {
    while (op < stop && count_ < size_) {
        if (std::exchange(copyFollows_, false) || Take(1) == 0) {
            Pm1Copy(op);
            continue;
        }
        unsigned run;
        if (unsigned a = Take(2); a <= 2) {
            run = a + 1;
        } else if (unsigned b = Take(3); b <= 6) {
            run = b + 4;
        } else if (unsigned c = Take(4); c <= 13) {
            run = c + 11;
        } else {
            run = c == 14 ? Take(6) + 25 : Take(7) + 89;
        }
        copyFollows_ = run < kPm1LongestRun;
        run = Clamped(run);
        for (uint8_t* const end = op + run; op < end;) {
            if (bits_.cursor.count < kClassCodeBits) bits_.Refill();
            uint16_t entry = classCode_[bits_.cursor.Peek() >> (64 - kClassCodeBits)];
            if (!(entry & kClassValid)) Bad("a literal class that the selected code does not hold");
            bits_.cursor.Consume(entry & 0xFF);
            unsigned literalClass = (entry >> 8) & 0x7F;
            *op++ = Recent(kClassBase[literalClass] + Take(kClassFieldBits[literalClass]));
        }
        count_ += run;
    }
    return op;
}

// Early in a member the copy kinds' codes lack the bits that only far
// copies, not yet possible, would need.
void PmarcDecoder::Pm1Copy(uint8_t*& op) {
    const uint64_t written = count_;
    unsigned kind;
    if (Take(1) == 0) {
        if (written >= kPm1NearKindBit && Take(1) == 1)
            kind = 4;
        else
            kind = written >= kPm1SecondKindBit ? Take(1) : 0;
    } else if (written >= kPm1SecondKindBit && Take(1) == 0) {
        kind = 3;
    } else {
        kind = written < kPm1FarKindBit || Take(1) == 1 ? 2 : 5;
    }
    unsigned length = 2;
    if (kind >= 2) {
        if (unsigned a = Take(2); a <= 2) {
            length = a + 3;
        } else if (unsigned b = Take(3); b <= 4) {
            length = b + 6;
        } else if (b == 5) {
            length = Take(2) + 11;
        } else if (b == 6) {
            length = Take(3) + 15;
        } else if (unsigned c = Take(6); c <= 61) {
            length = c + 23;
        } else {
            length = c == 62 ? Take(5) + 85 : Take(7) + 117;
        }
    }
    // Far kinds use a narrower field while the farthest distances are not yet possible.
    unsigned base = kPm1DistanceBase[kind];
    unsigned width = kPm1DistanceBits[kind];
    if (kind >= 3) {
        unsigned narrow = 8;
        while (narrow < width && written >= base - 1 + (uint64_t{1} << narrow)) ++narrow;
        width = narrow;
    }
    unsigned distance = base + Take(width);
    if (distance > written)
        Bad("a copy reaches " + std::to_string(distance) + " bytes back, before the start of the data");
    Copy(op, distance, Clamped(length));
}

// ---- -pm2-

void PmarcDecoder::DecodePm2(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window,
                             ByteWriter& out) {
    bits_.Start(data, dataSize);
    Start(originalSize);
    std::memset(window.First() - kPm2History, ' ', kPm2History);
    if (originalSize > 0) {
        Take(1);  // a flag without meaning
        ReadCommandCode();
        if (needsDistances_) ReadDistanceCode(5);
        nextUpdate_ = kPm2FirstUpdate;
    }
    window.Run(originalSize, kPm2History, bits_, out, [this](uint8_t* op, uint8_t* stop, const uint8_t*) {
        return DecodePm2Until(op, stop);
    });
}

// A command writes at most 256 bytes, less than the window's slack. Its bits
// all come before its bytes, so the codes due at an update point that a copy
// crosses are read before the next command (and not once the member is whole).
uint8_t* PmarcDecoder::DecodePm2Until(uint8_t* op, uint8_t* const stop) {
    BitCursor& in = bits_.cursor;
    while (op < stop && count_ < size_) {
        if (count_ >= nextUpdate_) UpdateCodes();
        if (in.count < SmallPrefixCode::kMaxLength) bits_.Refill();
        unsigned symbol = commandCode_.Decode(in);
        if (symbol < kPm2LiteralSymbols) {
            *op++ = Recent(kPm2LiteralBase[symbol] + Take(kPm2FieldBits[symbol]));
            ++count_;
            continue;
        }
        if (symbol >= kPm2Commands) Bad("command " + std::to_string(symbol) + ", which has no meaning");
        unsigned length;
        if (symbol <= 22)
            length = symbol - 6;
        else if (symbol < kPm2LongestRun)
            length = symbol == 23 ? 17 + Take(3) : symbol == 24 ? 25 + Take(3) : symbol == 25 ? 33 + Take(5)
                   : symbol == 26 ? 65 + Take(6) : 129 + Take(7);
        else
            length = 256;
        unsigned distance = 1;
        if (symbol == kPm2ShortCopy) {
            distance = Take(6) + 1;
        } else if (symbol < kPm2LongestRun) {
            if (in.count < SmallPrefixCode::kMaxLength) bits_.Refill();
            unsigned far = distanceCode_.Decode(in);
            distance = far == 0 ? Take(6) + 1 : (1u << (far + 5)) + Take(far + 5) + 1;
        }
        Copy(op, distance, Clamped(length));
    }
    return op;
}

void PmarcDecoder::ReadCommandCode() {
    unsigned count = Take(5);
    unsigned shortest = Take(3);
    if (shortest == 0) {
        if (count == 0) Bad("a command code of no symbols");
        commandCode_.BuildSingle(count - 1);
        // Its one command is the run of 256 at distance 1, without distances.
        needsDistances_ = count >= kPm2DistanceCommands && count - 1 != kPm2LongestRun;
        return;
    }
    unsigned width = Take(3);
    std::array<uint8_t, SmallPrefixCode::kMaxSymbols> lengths{};
    for (unsigned symbol = 0; symbol < count; ++symbol)
        if (unsigned value = Take(width)) lengths[symbol] = static_cast<uint8_t>(shortest + value - 1);
    commandCode_.Build(lengths.data(), count, "command code");
    needsDistances_ = count >= kPm2DistanceCommands;
}

void PmarcDecoder::ReadDistanceCode(unsigned entries) {
    std::array<uint8_t, kPm2DistanceSymbols> lengths{};
    for (unsigned symbol = 0; symbol < entries; ++symbol) lengths[symbol] = static_cast<uint8_t>(Take(3));
    if (std::count_if(lengths.begin(), lengths.end(), [](uint8_t length) { return length != 0; }) == 1)
        distanceCode_.BuildSingle(static_cast<unsigned>(
            std::find_if(lengths.begin(), lengths.end(), [](uint8_t length) { return length != 0; }) -
            lengths.begin()));
    else
        distanceCode_.Build(lengths.data(), entries, "distance code");
}

// At 1024 and 2048 only the distance code grows; from 4096 on a flag tells
// whether new codes follow, though at 4096 the grown distance code always does.
void PmarcDecoder::UpdateCodes() {
    const uint64_t at = nextUpdate_;
    nextUpdate_ = at < kPm2UpdateStep ? at * 2 : at + kPm2UpdateStep;
    if (at < kPm2UpdateStep) {
        if (needsDistances_) ReadDistanceCode(at == kPm2FirstUpdate ? 6 : 7);
        return;
    }
    bool renewed = Take(1) == 1;
    if (renewed) ReadCommandCode();
    if (needsDistances_ && (renewed || at == kPm2UpdateStep)) ReadDistanceCode(kPm2DistanceSymbols);
}

}  // namespace lha
