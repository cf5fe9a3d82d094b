// Which header time a member's file gets, and the conversions between Unix
// and Windows time that front ends rely on.

#include "lha/MemberTime.h"

#include <gtest/gtest.h>

namespace {

using Kind = lha::MemberTime::Kind;

constexpr int64_t k2025 = 1765365456;                     // 2025-12-10 11:17:36 UTC
constexpr int64_t k2025Windows = 134098390560000000 + 5;  // the same, plus 500 ns
constexpr uint32_t kDos2025 = 0x5B8A5A32;

struct Stamps {
    const char* what;
    std::optional<uint64_t> windows;
    std::optional<int64_t> unix;
    std::optional<uint32_t> dos;
    Kind kind;
    int64_t utc;
};

TEST(MemberTime, TheFinestUtcTimeWins) {
    const std::vector<Stamps> cases = {
        {"all three", k2025Windows, k2025 - 60, kDos2025, Kind::Utc, k2025Windows},
        {"an unset Windows time", 0, k2025, kDos2025, Kind::Utc, lha::UnixToWindowsTime(k2025)},
        {"Unix and MS-DOS", std::nullopt, k2025, kDos2025, Kind::Utc, lha::UnixToWindowsTime(k2025)},
        {"MS-DOS alone", std::nullopt, std::nullopt, kDos2025, Kind::DosLocal, 0},
        {"none", std::nullopt, std::nullopt, std::nullopt, Kind::None, 0},
    };
    for (const Stamps& c : cases) {
        lha::Header header;
        header.windowsTime = c.windows;
        header.unixTime = c.unix;
        header.dosTime = c.dos;
        lha::MemberTime time = lha::ChosenTime(header);
        EXPECT_EQ(time.kind, c.kind) << c.what;
        EXPECT_EQ(time.utc, c.utc) << c.what;
        EXPECT_EQ(time.dos, c.kind == Kind::DosLocal ? kDos2025 : 0u) << c.what;
    }
}

TEST(MemberTime, ConvertsBetweenEpochsRoundingDown) {
    EXPECT_EQ(lha::UnixToWindowsTime(k2025), k2025Windows - 5);
    EXPECT_EQ(lha::WindowsToUnixTime(k2025Windows), k2025);
    EXPECT_EQ(lha::UnixToWindowsTime(0), 116444736000000000);
    // Before 1970 a part of a second belongs to the second before.
    EXPECT_EQ(lha::WindowsToUnixTime(lha::UnixToWindowsTime(-315619200)), -315619200);
    EXPECT_EQ(lha::WindowsToUnixTime(lha::UnixToWindowsTime(-1) + 5000000), -1);
    EXPECT_EQ(lha::WindowsToUnixTime(0), -11644473600);
}

}  // namespace
