#pragma once
// Which of a header's time stamps a member's file gets. The Windows time
// wins: it is UTC, counts in 100 ns and reaches before 1970 and past 2106.
// The Unix time comes next: UTC in whole seconds. The MS-DOS time comes last:
// it is local time of some unknown zone, in 2-second steps, so it is the
// least certain of the three when an archive was made elsewhere.

#include "lha/Header.h"

#include <cstdint>

namespace lha {

struct MemberTime {
    enum class Kind {
        None,      // the header has no time: the file keeps the time of its writing
        Utc,       // `utc` holds it
        DosLocal,  // `dos` holds it; the front end reads it as local time
    };
    Kind kind = Kind::None;
    int64_t utc = 0;   // 100 ns units since 1601-01-01 UTC, as Windows counts
    uint32_t dos = 0;  // MS-DOS date (high word) and time (low word)
};

// The time in 100 ns units since 1601 of `seconds` since 1970, and back (the
// latter rounding down, so that a time before 1970 stays before it).
int64_t UnixToWindowsTime(int64_t seconds);
int64_t WindowsToUnixTime(int64_t windowsTime);

MemberTime ChosenTime(const Header& header);

}  // namespace lha
