#include "lha/MemberPath.h"

#include "lha/DeviceNames.h"
#include "lha/Error.h"

#include <algorithm>
#include <cstring>

namespace lha {

namespace {

bool IsSeparator(uint8_t c) { return c == '\\' || c == '/' || c == kDirectorySeparator; }

[[noreturn]] void Unsafe(const std::string& why) { throw Error(ErrorKind::UnsafeName, "unsafe name: " + why); }

void CheckSteps(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        if (step.find(':') != std::string::npos) Unsafe("a drive or stream name");
        // The system drops trailing dots and blanks, so "..", ". ." and "..."
        // all climb out or name the folder itself.
        if (step.find_first_not_of(". ") == std::string::npos) Unsafe("a \"..\" step");
        if (IsDeviceName(step)) Unsafe("a device name");
    }
}

// Calls `visit(i, isSeparator)` for each character start of `path`, a
// double-byte character's second byte never counting as a separator.
template <typename Visit>
void ForEachCharacter(const std::string& path, const LeadByteTest& isLeadByte, Visit&& visit) {
    for (size_t i = 0; i < path.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(path[i]);
        bool pair = isLeadByte(c) && i + 1 < path.size();
        visit(i, !pair && IsSeparator(c), pair ? 2 : 1);
        if (pair) ++i;
    }
}

// An Amiga path starts with its volume, "Work:dir/file": a folder's name
// (more than a drive letter) and a colon, with more of the path after it. The
// name stays the first folder. ':' is never a double-byte character's second byte.
bool DropAmigaVolume(std::vector<std::string>& steps) {
    if (steps.size() < 2) return false;  // "name:stream" is a file's stream
    std::string& first = steps[0];
    size_t colon = first.find(':');
    if (colon == std::string::npos || colon < 2 || first.find(':', colon + 1) != std::string::npos) return false;
    std::string rest = first.substr(colon + 1);
    first.resize(colon);
    if (!rest.empty()) steps.insert(steps.begin() + 1, rest);
    return true;
}

// Replaces each character that Windows cannot hold in a name by '_', and so
// each dot or blank at the end, which Windows would drop. A step of dots and
// blanks only is left for CheckSteps to refuse. Returns whether anything changed.
bool MakeWindowsName(std::string& step, const LeadByteTest& isLeadByte) {
    if (step.find_first_not_of(". ") == std::string::npos) return false;
    bool changed = false;
    ForEachCharacter(step, isLeadByte, [&](size_t i, bool, size_t length) {
        uint8_t c = static_cast<uint8_t>(step[i]);
        if (length == 1 && (c < 0x20 || std::strchr("?*<>\"|", c) != nullptr)) {
            step[i] = '_';
            changed = true;
        }
    });
    // Neither byte is a double-byte character's second byte.
    for (size_t i = step.size(); i > 0 && (step[i - 1] == '.' || step[i - 1] == ' '); --i) {
        step[i - 1] = '_';
        changed = true;
    }
    return changed;
}

}  // namespace

bool NoLeadBytes(uint8_t) { return false; }

std::vector<std::string> SplitPath(const std::string& path, const LeadByteTest& isLeadByte) {
    std::vector<std::string> steps;
    std::string step;
    auto finish = [&] {
        if (!step.empty() && step != ".") steps.push_back(step);
        step.clear();
    };
    ForEachCharacter(path, isLeadByte, [&](size_t i, bool separator, size_t length) {
        if (separator) finish();
        else step.append(path, i, length);
    });
    finish();
    return steps;
}

std::string ShownPath(const std::string& path, const LeadByteTest& isLeadByte, char separator,
                      bool slashSeparates) {
    std::string shown = path;
    ForEachCharacter(path, isLeadByte, [&](size_t i, bool isSeparator, size_t length) {
        uint8_t c = static_cast<uint8_t>(path[i]);
        if (isSeparator && (c != '/' || slashSeparates)) shown[i] = separator;
        else if (length == 1 && (c < 0x20 || c == 0x7F)) shown[i] = '?';
    });
    return shown;
}

MemberPlan PlanMember(const Header& header, const LeadByteTest& isLeadByte, NameRules rules) {
    MemberPlan plan;
    std::string path = header.Path();
    // Level 2 and 3 headers separate folders by 0xFF; a '/' is part of a name
    // there (never a double-byte character's second byte).
    if (header.level >= 2 && path.find('/') != std::string::npos) {
        std::replace(path.begin(), path.end(), '/', '_');
        plan.renamed = true;
    }
    // Unix archivers store a link as a folder entry named "link|target"; the
    // target's folders may have gone into the directory part.
    size_t bar = header.IsDirectory() ? path.find('|') : std::string::npos;
    if (bar != std::string::npos) {
        plan.kind = MemberPlan::Kind::Link;
        path.resize(bar);
    } else if (header.IsLink()) {
        plan.kind = MemberPlan::Kind::Link;
    } else if (header.IsDirectory()) {
        plan.kind = MemberPlan::Kind::Folder;
    }
    plan.steps = SplitPath(path, isLeadByte);
    plan.rootDropped = !plan.steps.empty() && IsSeparator(static_cast<uint8_t>(path[0]));
    plan.rootDropped |= DropAmigaVolume(plan.steps);
    // Before the replacement too: "CON." names the device, though "CON_" would not.
    CheckSteps(plan.steps);
    if (rules == NameRules::Windows) {
        for (std::string& step : plan.steps) plan.renamed |= MakeWindowsName(step, isLeadByte);
        CheckSteps(plan.steps);
    }
    if (plan.steps.empty() && plan.kind != MemberPlan::Kind::Folder) Unsafe("no name");
    return plan;
}

}  // namespace lha
