#include "lha/ArchiveStart.h"

#include "lha/Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace lha {

namespace {

// Every header, with all its extended headers, fits in this many bytes.
constexpr size_t kHeaderWindow = 0x10200;
// The programs in front of self-extracting archives are far smaller.
constexpr size_t kScanLimit = size_t{1} << 20;

constexpr std::array<std::string_view, 15> kKnownMethods = {
    "-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lh5-", "-lh6-", "-lh7-",
    "-lhd-", "-lzs-", "-lz4-", "-lz5-", "-pm0-", "-pm1-", "-pm2-",
};
// Methods whose data is the file itself.
constexpr std::array<std::string_view, 4> kStoredMethods = {"-lh0-", "-lz4-", "-pm0-", "-lhd-"};

bool KnownMethodAt(const std::vector<uint8_t>& head, size_t offset) {
    if (head.size() < offset + 7) return false;
    std::string_view id(reinterpret_cast<const char*>(head.data() + offset + 2), 5);
    return std::find(kKnownMethods.begin(), kKnownMethods.end(), id) != kKnownMethods.end();
}

// A known method and a header level where a header would hold them.
bool HeaderShapeAt(const std::vector<uint8_t>& head, size_t offset) {
    return head.size() >= offset + 21 && KnownMethodAt(head, offset) && head[offset + 20] <= 3;
}

// A level 0 or 1 header's checksum, tested in place: most method ids inside
// a program fail it, and cheaply.
bool ChecksumHoldsAt(const std::vector<uint8_t>& head, size_t offset) {
    if (head[offset + 20] > 1) return true;
    size_t baseSize = size_t{head[offset]} + 2;
    return offset + baseSize <= head.size() && BaseHeaderChecksum(&head[offset], baseSize) == head[offset + 1];
}

std::optional<Header> HeaderAt(const std::vector<uint8_t>& head, size_t offset) {
    MemoryReader reader(head.data() + offset, head.size() - offset);
    return ReadHeader(reader);
}

// Whether a header found inside a program is an archive's: its checksum or
// CRC held, a stored member's sizes agree, and where its data ends the next
// header or the end mark follows.
bool Plausible(const Header& header, const std::vector<uint8_t>& head, size_t offset, bool wholeFile) {
    if (!header.verified) return false;
    bool stored = std::find(kStoredMethods.begin(), kStoredMethods.end(), header.method) != kStoredMethods.end();
    if (stored && header.compressedSize != header.originalSize) return false;
    size_t dataStart = offset + static_cast<size_t>(header.headerSize);
    uint64_t room = head.size() - dataStart;
    if (header.compressedSize < room) {
        size_t end = dataStart + static_cast<size_t>(header.compressedSize);
        return head[end] == 0 || HeaderShapeAt(head, end);
    }
    return !wholeFile || header.compressedSize == room;
}

std::optional<Header> Scan(HeadReader& input, const std::vector<uint8_t>& head, bool wholeFile) {
    size_t limit = std::min(kScanLimit, head.size());
    for (size_t offset = 1; offset < limit; ++offset) {
        if (!HeaderShapeAt(head, offset) || !ChecksumHoldsAt(head, offset)) continue;
        try {
            std::optional<Header> header = HeaderAt(head, offset);
            if (header && Plausible(*header, head, offset, wholeFile)) {
                input.Seek(offset + static_cast<size_t>(header->headerSize));
                return header;
            }
        } catch (const Error&) {
            // a method id inside the program, not a header
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<uint8_t>& HeadReader::Head(size_t size) {
    // Step by step, so that a short source costs no large buffer.
    while (head_.size() < size && !sourceEnded_) {
        size_t have = head_.size();
        size_t want = std::min(size - have, kHeaderWindow);
        head_.resize(have + want);
        size_t got = ReadFully(source_, head_.data() + have, want);
        head_.resize(have + got);
        sourceEnded_ = got < want;
    }
    return head_;
}

void HeadReader::Forget() {
    keeping_ = false;
    if (position_ == head_.size()) {
        head_ = {};
        position_ = 0;
    }
}

size_t HeadReader::TakeFromHead(uint8_t* buffer, size_t size) {
    if (keeping_ && size > head_.size() - position_) Head(position_ + size);
    size_t taken = std::min(size, head_.size() - position_);
    if (taken == 0) return 0;
    if (buffer) std::memcpy(buffer, head_.data() + position_, taken);
    position_ += taken;
    if (!keeping_ && position_ == head_.size()) Forget();
    return taken;
}

size_t HeadReader::Read(uint8_t* buffer, size_t size) {
    size_t taken = TakeFromHead(buffer, size);
    if (taken == size || keeping_) return taken;
    return taken + ReadFully(source_, buffer + taken, size - taken);
}

uint64_t HeadReader::Skip(uint64_t count) {
    // Bounded by the head, as kept bytes must not grow without end.
    size_t taken = TakeFromHead(nullptr, static_cast<size_t>(std::min<uint64_t>(count, head_.size() - position_)));
    if (taken == count || keeping_) return taken;
    return taken + source_.Skip(count - taken);
}

std::optional<Header> ReadFirstHeader(HeadReader& input) {
    std::optional<Error> failure;
    try {
        if (std::optional<Header> header = ReadHeader(input)) {
            input.Forget();
            return header;
        }
    } catch (const Error& error) {
        // A damaged header of a known method is one, not a program.
        if (KnownMethodAt(input.Head(7), 0)) throw;
        failure = error;
    }
    const std::vector<uint8_t>& head = input.Head(kScanLimit + kHeaderWindow);
    if (head.empty()) throw Error(ErrorKind::NotAnArchive, "no LHA header: the file is empty");
    std::optional<Header> header = Scan(input, head, head.size() < kScanLimit + kHeaderWindow);
    // An empty archive: its end mark, perhaps padded by a transfer.
    if (!header && head[0] == 0 &&
        std::all_of(head.begin() + 1, head.end(), [](uint8_t b) { return b == 0 || b == 0x1A; })) {
        input.Seek(1);
    } else if (!header) {
        if (failure && failure->Kind() == ErrorKind::NotAnArchive) throw *failure;
        throw Error(ErrorKind::NotAnArchive, "no LHA header: neither at the start nor after a program");
    }
    input.Forget();
    return header;
}

}  // namespace lha
