#include "tools/mkmedium/Settings.h"

#include "tools/common/CodePage.h"

#include <sstream>
#include <stdexcept>

namespace mkmedium {

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

void CheckProjectName(const std::string& name, unsigned codePage) {
    // UTF-8 has no byte that could be mistaken for a delimiter.
    if (!medium::IsProjectName(name, [](unsigned char) { return false; }))
        throw std::runtime_error("project name \"" + name +
                                 "\" is not a valid file name (it names the archive and the game's folder)");
    tools::ToCodePage(name, codePage);
}

std::vector<std::string> CheckGameTitle(const std::string& title, unsigned codePage) {
    if (title.empty()) throw std::runtime_error("the game title is empty");
    for (unsigned char c : title) {
        if (c < 0x20 || std::string_view("/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            throw std::runtime_error("game title \"" + title +
                                     "\" holds a character that a shortcut's file name cannot hold (/ : * ? \" < > | "
                                     "or a control character)");
    }
    tools::ToCodePage(title, codePage);
    std::vector<std::string> warnings;
    if (title.find('\\') != std::string::npos)
        warnings.push_back("game title \"" + title +
                           "\" holds a backslash: its Programs-menu shortcut goes into a folder of its own");
    return warnings;
}

std::string SettingsText(const Settings& settings, unsigned codePage) {
    using namespace medium;
    return std::string("[") + kSettingsSection + "]\r\n" + kProjectNameKey + "=" +
           tools::ToCodePage(settings.projectName, codePage) + "\r\n" + kGameTitleKey + "=" +
           tools::ToCodePage(settings.gameTitle, codePage) + "\r\n" + kDiskNumberKey + "=" +
           std::to_string(settings.diskNumber) + "\r\n";
}

Settings ParseSettings(const std::string& bytes, unsigned codePage) {
    std::istringstream lines(bytes);
    std::string line, section;
    bool haveName = false, haveTitle = false;
    Settings settings;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = Trim(line.substr(1, line.find(']') - 1));
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || section != medium::kSettingsSection) continue;
        std::string key = Trim(line.substr(0, equals)), value = Trim(line.substr(equals + 1));
        if (key == medium::kProjectNameKey) {
            settings.projectName = tools::FromCodePage(value, codePage);
            haveName = !value.empty();
        } else if (key == medium::kGameTitleKey) {
            settings.gameTitle = tools::FromCodePage(value, codePage);
            haveTitle = !value.empty();
        } else if (key == medium::kDiskNumberKey) {
            settings.diskNumber = std::atoi(value.c_str());
        }
    }
    if (!haveName || !haveTitle)
        throw std::runtime_error("the settings file names no project or no title in section [Setup]");
    return settings;
}

}  // namespace mkmedium
