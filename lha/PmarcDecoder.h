#pragma once
// Decoder of PMarc's methods. Both send a literal as its place in a recency
// list of the 256 byte values (every byte written, literal or copied, moves to
// its front), and both shorten their codes while little output exists.
//   -pm1-: fixed codes, a 5-bit selector choosing the code of the literals'
//          classes; literal runs, each followed by a copy unless it is of
//          the longest length; copies reach back up to 10816 bytes.
//   -pm2-: canonical codes sent in the data and replaced at fixed output
//          counts (1024, 2048, 4096, then every 4096); an 8 KiB history that
//          starts as spaces.
// Neither marks its end: decoding stops at the member's size, even inside a
// copy, and reads nothing more.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/OutputWindow.h"

#include <array>
#include <cstdint>

namespace lha {

// A canonical prefix code of up to 32 symbols, as -pm2- sends them; it may
// leave codes unused (meeting one is damage) or be one symbol of no bits.
class SmallPrefixCode {
public:
    static constexpr unsigned kMaxSymbols = 32;
    static constexpr unsigned kMaxLength = 28;  // the longest code a full code of 29 symbols can have

    // Raises BadData naming `what` when the lengths over-fill the code space.
    // Once per code update: compiled for size ("cold").
    [[gnu::cold]] void Build(const uint8_t* lengths, unsigned count, const char* what);
    void BuildSingle(unsigned symbol);
    // Takes one symbol from `in`, which holds at least kMaxLength bits.
    unsigned Decode(BitCursor& in) const;

private:
    static constexpr unsigned kFastBits = 10;
    static constexpr uint16_t kValid = 0x8000;

    std::array<uint16_t, 1u << kFastBits> fast_{};  // kValid | length << 8 | symbol, for codes up to kFastBits
    std::array<uint32_t, kMaxLength + 1> first_{};  // the first code of each length
    std::array<uint8_t, kMaxLength + 1> perLength_{};
    std::array<uint8_t, kMaxLength + 1> index_{};   // where each length's symbols start in sorted_
    std::array<uint8_t, kMaxSymbols> sorted_{};     // symbols by length, then number
    bool empty_ = true;
    const char* what_ = "";
};

class PmarcDecoder {
public:
    void DecodePm1(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window, ByteWriter& out);
    void DecodePm2(ByteReader& data, uint64_t dataSize, uint64_t originalSize, OutputWindow& window, ByteWriter& out);

private:
    void Start(uint64_t originalSize);
    // `length`, or fewer where the member ends sooner.
    unsigned Clamped(unsigned length) const;
    // The byte at `position` of the recency list, which moves to its front.
    uint8_t Recent(unsigned position);
    // Moves `value` to the front of the recency list.
    void Touch(uint8_t value);
    // Copies `length` bytes from `distance` back and counts them.
    void Copy(uint8_t*& op, unsigned distance, unsigned length);
    uint32_t Take(unsigned n);

    uint8_t* DecodePm1Until(uint8_t* op, uint8_t* stop);
    void Pm1Copy(uint8_t*& op);
    uint8_t* DecodePm2Until(uint8_t* op, uint8_t* stop);
    // At the update points only: compiled for size ("cold").
    [[gnu::cold]] void ReadCommandCode();
    [[gnu::cold]] void ReadDistanceCode(unsigned entries);
    [[gnu::cold]] void UpdateCodes();

    BitReader bits_;
    std::array<uint8_t, 256> recent_{};  // byte values, the last written first
    uint64_t count_ = 0;                 // bytes written of the member
    uint64_t size_ = 0;
    uint64_t nextUpdate_ = 0;  // -pm2-: the output count of the next code update
    // -pm1-
    std::array<uint16_t, 32> classCode_{};  // by the next 5 bits: class << 8 | code length, 0 where none
    bool copyFollows_ = false;              // a literal run was written and its copy is next
    // -pm2-
    SmallPrefixCode commandCode_;
    SmallPrefixCode distanceCode_;
    bool needsDistances_ = false;
};

}  // namespace lha
