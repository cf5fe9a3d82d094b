#include "lha/ArchiveStart.h"

#include "lha/Error.h"
#include "lha/Methods.h"

#include <algorithm>
#include <cstring>

namespace lha {

namespace {

// Every header, with all its extended headers, fits in this many bytes.
constexpr size_t kHeaderWindow = 0x10200;
// The programs in front of self-extracting archives are far smaller.
constexpr size_t kScanLimit = size_t{1} << 20;

bool KnownMethodAt(const std::vector<uint8_t>& head, size_t offset) {
    if (head.size() < offset + 7) return false;
    // Every method id is -xxx-: most places of a program fail at its dashes,
    // before an id is made and looked up.
    if (head[offset + 2] != '-' || head[offset + 6] != '-') return false;
    return FindMethod(std::string(reinterpret_cast<const char*>(head.data() + offset + 2), 5)) != nullptr;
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
    bool stored = FindMethod(header.method)->kind == MethodKind::Stored;
    if (stored && header.compressedSize != header.originalSize) return false;
    size_t dataStart = offset + static_cast<size_t>(header.headerSize);
    uint64_t room = head.size() - dataStart;
    if (header.compressedSize < room) {
        size_t end = dataStart + static_cast<size_t>(header.compressedSize);
        return head[end] == 0 || HeaderShapeAt(head, end);
    }
    return !wholeFile || header.compressedSize == room;
}

// A plausible archive header at `offset` of the head, with `input` set after it.
std::optional<Header> ArchiveAt(HeadReader& input, const std::vector<uint8_t>& head, size_t offset, bool wholeFile) {
    if (!HeaderShapeAt(head, offset) || !ChecksumHoldsAt(head, offset)) return std::nullopt;
    try {
        std::optional<Header> header = HeaderAt(head, offset);
        if (header && Plausible(*header, head, offset, wholeFile)) {
            input.Seek(offset + static_cast<size_t>(header->headerSize));
            return header;
        }
    } catch (const Error&) {
        // a method id inside the program, not a header
    }
    return std::nullopt;
}

std::optional<Header> Scan(HeadReader& input, const std::vector<uint8_t>& head, bool wholeFile) {
    size_t limit = std::min(kScanLimit, head.size());
    for (size_t offset = 1; offset < limit; ++offset)
        if (std::optional<Header> header = ArchiveAt(input, head, offset, wholeFile)) return header;
    return std::nullopt;
}

// Where an Amiga executable's overlay hunk says its archive starts, or 0.
// LhASfx ends its program with an overlay whose table's second longword is
// that offset; before it lies an archive of the program's own (its usage
// text), which a search would find first.
size_t AmigaOverlayOffset(const std::vector<uint8_t>& head) {
    enum : uint32_t {
        kHunkName = 0x3E8, kHunkCode = 0x3E9, kHunkData = 0x3EA, kHunkBss = 0x3EB, kHunkReloc32 = 0x3EC,
        kHunkReloc16 = 0x3ED, kHunkReloc8 = 0x3EE, kHunkSymbol = 0x3F0, kHunkDebug = 0x3F1, kHunkEnd = 0x3F2,
        kHunkHeader = 0x3F3, kHunkOverlay = 0x3F5, kHunkBreak = 0x3F6, kHunkDrel32 = 0x3F7, kHunkDrel16 = 0x3F8,
        kHunkDrel8 = 0x3F9, kHunkReloc32Short = 0x3FC, kHunkRelReloc32 = 0x3FD, kHunkAbsReloc16 = 0x3FE,
    };
    constexpr uint32_t kTypeMask = 0x3FFFFFFF;  // above: memory flags
    size_t at = 0;
    bool past = false;  // a field beyond the head
    auto word = [&]() -> uint32_t {
        if (past || head.size() < 4 || at > head.size() - 4) {
            past = true;
            return 0;
        }
        at += 4;
        return uint32_t{head[at - 4]} << 24 | uint32_t{head[at - 3]} << 16 | uint32_t{head[at - 2]} << 8 | head[at - 1];
    };
    auto skipWords = [&](uint64_t count) {
        if (count > (head.size() - std::min(at, head.size())) / 4) past = true;
        else at += static_cast<size_t>(count) * 4;
    };
    // Offset lists: counted groups (a count, a hunk number, the offsets) up to a zero count.
    auto skipGroups = [&](unsigned extra) {
        while (uint32_t count = word()) skipWords(uint64_t{count} + extra);
    };

    if (word() != kHunkHeader) return 0;
    while (uint32_t length = word()) skipWords(length);  // names of resident libraries
    word();                                               // table size
    uint32_t first = word(), last = word();
    if (past || last < first || last - first >= 0x10000) return 0;
    // Counted, not numbered: a table that ends at hunk number 0xFFFFFFFF would
    // otherwise wrap around and never end.
    for (uint32_t hunks = last - first + 1; hunks > 0; --hunks)
        if ((word() >> 30) == 3) word();  // a size with memory attributes of its own
    while (!past) {
        switch (word() & kTypeMask) {
        case kHunkName: case kHunkCode: case kHunkData: case kHunkDebug:
            skipWords(word() & kTypeMask);
            break;
        case kHunkBss:
            word();
            break;
        case kHunkReloc32: case kHunkReloc16: case kHunkReloc8: case kHunkDrel16: case kHunkDrel8:
        case kHunkRelReloc32: case kHunkAbsReloc16:
        case kHunkSymbol:  // groups of a name's length, the name and its value
            skipGroups(1);
            break;
        case kHunkDrel32: case kHunkReloc32Short: {  // the same groups in 16-bit words, padded to a longword
            const size_t start = at;
            while (!past) {
                if (at + 2 > head.size()) {
                    past = true;
                    break;
                }
                size_t count = size_t{head[at]} << 8 | head[at + 1];
                at += 2;
                if (count == 0) break;
                if (2 * (count + 1) > head.size() - at) past = true;
                else at += 2 * (count + 1);
            }
            if ((at - start) % 4) at += 2;
            break;
        }
        case kHunkEnd: case kHunkBreak:
            break;
        case kHunkOverlay: {
            word();  // the table's size
            word();
            uint32_t offset = word();
            return past ? 0 : offset;
        }
        default:
            return 0;  // not a hunk this walk knows
        }
    }
    return 0;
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
    const bool wholeFile = head.size() < kScanLimit + kHeaderWindow;
    std::optional<Header> header;
    if (size_t overlay = AmigaOverlayOffset(head); overlay > 0 && overlay < head.size())
        header = ArchiveAt(input, head, overlay, wholeFile);
    if (!header) header = Scan(input, head, wholeFile);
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
