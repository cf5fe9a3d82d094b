#pragma once
// Where the LZ77 decoders put their output: a window that keeps the last 64 KiB
// for matches plus one chunk of fresh output, which is written out whole; so
// memory stays the same for every member size. Chunks alternate between two
// windows, so that a writer may go on reading one chunk while the next one is
// decoded. Shared by the decoders of all methods, allocated for the first
// member that needs it.

#include "lha/BitReader.h"
#include "lha/ByteIo.h"
#include "lha/Error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace lha {

// Copies a match of `length` bytes from `distance` bytes back to op; the
// copies may write up to 15 bytes beyond the match (into the window's slack).
inline void CopyMatch(uint8_t* op, size_t distance, unsigned length) {
    const uint8_t* from = op - distance;
    uint8_t* const end = op + length;
    if (distance >= 16) {
        do {
            std::memcpy(op, from, 16);
            op += 16;
            from += 16;
        } while (op < end);
    } else if (distance >= 8) {
        do {
            std::memcpy(op, from, 8);
            op += 8;
            from += 8;
        } while (op < end);
    } else if (distance == 1) {
        std::memset(op, op[-1], length);
    } else {
        for (unsigned i = 0; i < length; ++i) op[i] = from[i];
    }
}

class OutputWindow {
public:
    // The farthest back a match may reach.
    static constexpr size_t kHistory = size_t{1} << 16;
    // A match may start at the chunk's last byte, and copies move 16 bytes at a time.
    static constexpr size_t kSlack = 256 + 16;

    // Where a member's first byte goes. A method that starts from a filled
    // dictionary writes it into the bytes before this, up to kHistory of them.
    uint8_t* First();

    // Decodes `size` bytes chunk by chunk: `decodeUntil(op, stop, oldest)`
    // decodes to op onwards until it reaches stop (or passes it by at most
    // kSlack bytes) and returns where it ended; matches may copy from oldest
    // on. `filled` bytes before First() hold the starting dictionary. Then
    // checks that no bit beyond the end of `bits` was taken.
    template <typename DecodeUntil>
    void Run(uint64_t size, size_t filled, const BitReader& bits, ByteWriter& out, DecodeUntil&& decodeUntil) {
        const uint8_t* oldest = First() - filled;
        uint8_t* window = windows_.get();
        uint64_t remaining = size;
        while (remaining > 0) {
            uint8_t* const chunk = window + kHistory;
            uint8_t* const end =
                decodeUntil(chunk, chunk + static_cast<size_t>(std::min<uint64_t>(remaining, kChunk)), oldest);
            size_t produced = static_cast<size_t>(end - chunk);
            if (produced > remaining) MatchPastEnd(bits);
            out.Write(chunk, produced);
            remaining -= produced;
            if (remaining == 0) break;
            // The next chunk goes to the other window, which `out` is done with,
            // behind a copy of the history it needs.
            window = window == windows_.get() ? window + kWindow : windows_.get();
            std::memcpy(window, end - kHistory, kHistory);
            oldest = window;
        }
        bits.Finish();
    }

private:
    // Raises the error for a last match that runs past the member's end. Out
    // of line: each decoder's instance of Run would carry the making of it.
    [[noreturn]] static void MatchPastEnd(const BitReader& bits);

    static constexpr size_t kChunk = size_t{1} << 19;
    static constexpr size_t kWindow = kHistory + kChunk + kSlack;

    std::unique_ptr<uint8_t[]> windows_;
};

}  // namespace lha
