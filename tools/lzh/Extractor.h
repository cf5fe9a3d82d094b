#pragma once
// The lzh tool's commands that read an archive. Errors are lha::Error with the
// member's path in front of the codec's message; warnings go to `warnings`.

#include <cstdint>
#include <ostream>
#include <string>

namespace lzh {

// What a command went through.
struct Totals {
    uint64_t members = 0;  // l: every entry; t and x: members with data, each CRC checked
    uint64_t bytes = 0;    // their original size
    uint64_t packed = 0;   // l only: their size in the archive
};

// Each command reads, for a first volume NAME.001, the whole set NAME.001,
// NAME.002, ... as far as it goes; an error then names the volume it was met
// in, or the end of the set.

// Lists the members: size, packed size, method, CRC, time and path; then a
// totals line.
Totals List(const std::string& archive, std::ostream& out);

// Decodes every member and checks its CRC, writing nothing.
Totals Test(const std::string& archive);

// Extracts every member below `folder` (created when missing). An archive with
// a name that stays unsafe extracts nothing; a path that starts with a
// separator is extracted below the folder and a symbolic link is not created,
// each with a warning. A member that fails is removed.
Totals Extract(const std::string& archive, const std::string& folder, std::ostream& warnings);

}  // namespace lzh
