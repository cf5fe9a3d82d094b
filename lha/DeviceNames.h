#pragma once
// Names that Windows opens as devices. Header only, so that programs which
// do not link the codec (the setup) share the one rule.

#include <string>

namespace lha {

// True for "CON", "nul.txt", "LPT1 .x" and the like: Windows opens these
// names as devices in any folder, with any extension and with blanks before it.
inline bool IsDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device) return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '0' && stem[3] <= '9';
}

}  // namespace lha
