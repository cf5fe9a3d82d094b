// The install-data values that name what the uninstaller removes besides
// the game's folder: the uninstall entry's key and the shortcut's name. The
// input is the value, read in a single-byte code page and in Shift-JIS,
// whose second bytes include '\'. A value that the scope rules accept must
// lie inside its scope as the system reads the same bytes: the key exactly
// one step below the uninstall key, the shortcut a .lnk file below the
// Programs folder that no step leads out of, and so the folders the
// uninstaller tries to remove after the shortcut.

#include "tests/lha/fuzz/Fuzz.h"

#include "platform/CommandLine.h"
#include "platform/PathText.h"
#include "uninstaller/RemovalScope.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The system's code page, which the path rules read by default; away from
// Windows there is none, and these checks name the code page each time.
bool platform::IsSystemLeadByte(unsigned char) { return false; }

namespace {

bool NoLeadBytes(unsigned char) { return false; }
bool ShiftJisLead(unsigned char c) { return fuzz::IsShiftJisLead(c); }

// The text cut into steps at every character that is one of `separators`,
// taking a lead byte and the byte after it as one character.
std::vector<std::string> Steps(const std::string& text, platform::LeadByteTest isLeadByte,
                               std::string_view separators) {
    std::vector<std::string> steps(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            steps.back() += text.substr(i, 2);
            ++i;
        } else if (separators.find(text[i]) != std::string_view::npos) {
            steps.emplace_back();
        } else {
            steps.back() += text[i];
        }
    }
    return steps;
}

// What the system makes of a file name's step: trailing dots and blanks go.
std::string Trimmed(const std::string& step) { return step.substr(0, step.find_last_not_of(". ") + 1); }

void CheckKey(const std::string& value, platform::LeadByteTest isLeadByte) {
    const std::optional<std::string> key = gamedelete::UninstallKeyInScope(value, isLeadByte);
    if (!key) return;
    fuzz::Require(*key == value || (value.starts_with('\\') && *key == value.substr(1)),
                  "the key is the value, at most one leading backslash dropped");
    // The registry API takes the key as a C string: what it sees ends at a zero byte.
    const std::string seen = key->substr(0, key->find('\0'));
    const std::vector<std::string> steps = Steps(seen, isLeadByte, "\\");
    static const char* const kUninstall[] = {"Software", "Microsoft", "Windows", "CurrentVersion", "Uninstall"};
    fuzz::Require(steps.size() == 6, "the key is one step below the uninstall key");
    for (size_t i = 0; i < 5; ++i)
        fuzz::Require(platform::EqualIgnoringAsciiCase(steps[i], kUninstall[i]), "the key lies below the uninstall key");
    fuzz::Require(!steps[5].empty(), "the key is not the uninstall key itself");
}

// True when the path, taken below some folder, stays below it and is not
// that folder itself.
bool StaysBelow(const std::string& path, platform::LeadByteTest isLeadByte) {
    if (Steps(path, isLeadByte, ":").size() > 1) return false;  // a drive or a stream
    for (const std::string& step : Steps(path, isLeadByte, "\\/"))
        if (Trimmed(step).empty()) return false;  // the folder itself, the one above, or a root
    return true;
}

void CheckShortcut(const std::string& value, platform::LeadByteTest isLeadByte) {
    if (!gamedelete::IsShortcutNameInScope(value, isLeadByte)) return;
    // The file functions take the path as a C string too.
    const std::string seen = value.substr(0, value.find('\0'));
    fuzz::Require(StaysBelow(seen, isLeadByte), "the shortcut lies below the Programs folder");
    const std::vector<std::string> parts = Steps(seen, isLeadByte, ".");
    fuzz::Require(parts.size() > 1 && platform::EqualIgnoringAsciiCase(parts.back(), "lnk"),
                  "the shortcut is a .lnk file");
    // The uninstaller then removes up to two of the folders the name goes through.
    std::string folder = platform::ExtractFolderPart(value, isLeadByte);
    for (int level = 0; level < 2 && !folder.empty(); ++level) {
        fuzz::Require(value.starts_with(folder) && folder.size() < value.size(), "a folder of the shortcut's name");
        fuzz::Require(StaysBelow(folder.substr(0, folder.find('\0')), isLeadByte),
                      "a folder of the shortcut lies below the Programs folder");
        folder = platform::ExtractFolderPart(folder, isLeadByte);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    for (platform::LeadByteTest isLeadByte : {NoLeadBytes, ShiftJisLead}) {
        CheckKey(value, isLeadByte);
        CheckShortcut(value, isLeadByte);
    }
    return 0;
}
