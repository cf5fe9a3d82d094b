#include "lha/MemberPath.h"

#include "lha/Error.h"

#include <algorithm>
#include <cctype>

namespace lha {

namespace {

bool IsSeparator(uint8_t c) { return c == '\\' || c == '/' || c == kDirectorySeparator; }

[[noreturn]] void Unsafe(const std::string& why) { throw Error(ErrorKind::UnsafeName, "unsafe name: " + why); }

// Windows opens these names as devices in any folder, with any extension.
bool IsDeviceName(const std::string& step) {
    std::string stem = step.substr(0, step.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '0' && stem[3] <= '9';
}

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

std::string ShownPath(const std::string& path, const LeadByteTest& isLeadByte, char separator) {
    std::string shown = path;
    ForEachCharacter(path, isLeadByte, [&](size_t i, bool isSeparator, size_t length) {
        uint8_t c = static_cast<uint8_t>(path[i]);
        if (isSeparator) shown[i] = separator;
        else if (length == 1 && (c < 0x20 || c == 0x7F)) shown[i] = '?';
    });
    return shown;
}

MemberPlan PlanMember(const Header& header, const LeadByteTest& isLeadByte) {
    MemberPlan plan;
    std::string path = header.Path();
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
    CheckSteps(plan.steps);
    if (plan.steps.empty() && plan.kind != MemberPlan::Kind::Folder) Unsafe("no name");
    return plan;
}

}  // namespace lha
