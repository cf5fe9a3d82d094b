#pragma once
// The jobs of Unlha over one archive, through the shared member loop. Each
// raises Failure or lha::Error whose message names the member concerned.

#include "unlha32/CommandLine.h"
#include "unlha32/ProgressWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace unlha32 {

// Makes the progress display for the decoding of `totalBytes` bytes.
using ProgressMaker = std::function<std::unique_ptr<Progress>(uint64_t totalBytes)>;

struct Done {
    uint64_t files = 0;              // files extracted or tested, each CRC checked
    std::vector<std::string> links;  // symbolic links not created
    // Members whose names Windows cannot hold, and the paths they were extracted as.
    std::vector<std::pair<std::string, std::string>> renamed;
};

// Extracts into the folder (created with every level it needs). Every header
// is read and every name checked first: an archive with a name that stays
// unsafe extracts nothing. A member that fails to decode or check is removed
// again.
Done ExtractArchive(const Command& command, const ProgressMaker& makeProgress);

// Decodes every member and checks its CRC, writing nothing.
Done TestArchive(const Command& command, const ProgressMaker& makeProgress);

// One line per member: size, packed size, method, CRC, path.
std::string ListArchive(const Command& command);

}  // namespace unlha32
