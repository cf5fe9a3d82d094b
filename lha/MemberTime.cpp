#include "lha/MemberTime.h"

namespace lha {

namespace {

// Seconds from 1601-01-01 (Windows) to 1970-01-01 (Unix), and 100 ns steps in a second.
constexpr int64_t kEpochDistance = 11644473600;
constexpr int64_t kTicksPerSecond = 10000000;

}  // namespace

int64_t UnixToWindowsTime(int64_t seconds) { return (seconds + kEpochDistance) * kTicksPerSecond; }

int64_t WindowsToUnixTime(int64_t windowsTime) {
    int64_t seconds = windowsTime / kTicksPerSecond;
    if (windowsTime % kTicksPerSecond < 0) --seconds;
    return seconds - kEpochDistance;
}

MemberTime ChosenTime(const Header& header) {
    MemberTime time;
    // A zero Windows time is one an archiver left unset, not 1601.
    if (header.windowsTime && *header.windowsTime != 0) {
        time.kind = MemberTime::Kind::Utc;
        time.utc = static_cast<int64_t>(*header.windowsTime);
    } else if (header.unixTime) {
        time.kind = MemberTime::Kind::Utc;
        time.utc = UnixToWindowsTime(*header.unixTime);
    } else if (header.dosTime) {
        time.kind = MemberTime::Kind::DosLocal;
        time.dos = *header.dosTime;
    }
    return time;
}

}  // namespace lha
