// Any bytes as the settings file on a medium, read as mkmedium --check reads
// it, in Korean and in Japanese code page; a project name and title that
// pass the rules for names that become paths and a shortcut must be
// written back and read again unchanged.

#include "tests/lha/fuzz/Fuzz.h"

#include "tools/mkmedium/Settings.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (unsigned codePage : {949u, 932u}) {
        mkmedium::Settings settings;
        try {
            settings = mkmedium::ParseSettings(bytes, codePage);
            mkmedium::CheckProjectName(settings.projectName, codePage);
            mkmedium::CheckGameTitle(settings.gameTitle, codePage);
        } catch (const std::runtime_error&) {
            continue;
        }
        const mkmedium::Settings again = mkmedium::ParseSettings(mkmedium::SettingsText(settings, codePage), codePage);
        fuzz::Require(again.projectName == settings.projectName && again.gameTitle == settings.gameTitle &&
                          again.diskNumber == settings.diskNumber,
                      "settings that pass the rules read back as they were written");
    }
    return 0;
}
