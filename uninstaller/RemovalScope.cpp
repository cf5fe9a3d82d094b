// The scope rules for the names that the install data gives (RemovalScope.h):
// plain text rules, under the lead-byte test they are given.

#include "uninstaller/RemovalScope.h"

#include "platform/CommandLine.h"

#include <string_view>

namespace gamedelete {

namespace {

using platform::EqualIgnoringAsciiCase;

constexpr std::string_view kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr std::string_view kShortcutExtension = ".lnk";

// The system reads a name only up to a zero byte: Uninstall\<zero>x would
// be the uninstall key itself.
bool HasZeroByte(const std::string& name) { return name.find('\0') != std::string::npos; }

}  // namespace

std::optional<std::string> UninstallKeyInScope(const std::string& name, platform::LeadByteTest isLeadByte) {
    if (HasZeroByte(name)) return std::nullopt;
    std::string_view key = name;
    if (key.starts_with('\\')) key.remove_prefix(1);
    if (!EqualIgnoringAsciiCase(key.substr(0, kUninstallKey.size()), kUninstallKey)) return std::nullopt;
    std::string tail(key.substr(kUninstallKey.size()));
    if (tail.empty() || tail == "." || tail == ".." || platform::ContainsCharacter(tail, '\\', isLeadByte))
        return std::nullopt;
    return std::string(key);
}

bool IsShortcutNameInScope(const std::string& name, platform::LeadByteTest isLeadByte) {
    if (HasZeroByte(name)) return false;
    if (platform::ContainsCharacter(name, ':', isLeadByte) || platform::ContainsCharacter(name, '/', isLeadByte))
        return false;
    for (const std::string& step : platform::SplitSteps(name, isLeadByte))
        if (platform::IsDotsAndBlanks(step)) return false;
    if (name.size() < kShortcutExtension.size()) return false;
    // The dot must be a character of its own, not the second byte of one.
    const std::size_t extension = name.size() - kShortcutExtension.size();
    std::size_t character = 0;
    while (character < extension) character = platform::NextCharacter(name, character, isLeadByte);
    return character == extension && EqualIgnoringAsciiCase(std::string_view(name).substr(extension), kShortcutExtension);
}

}  // namespace gamedelete
