#include "tools/mkmedium/MediumLayout.h"


#include <algorithm>
#include <cctype>

namespace mkmedium {

bool SameFileName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return x == y || (x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y));
    });
}

fs::path DiskFolder(const fs::path& out, int disk) { return out / ("disk" + std::to_string(disk)); }

}  // namespace mkmedium
