#include "platform/PathText.h"

#include <cstring>

namespace platform {

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == ':'; }

}  // namespace

std::size_t NextCharacter(const std::string& text, std::size_t index, LeadByteTest isLeadByte) {
    bool lead = isLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size();
    return index + (lead ? 2 : 1);
}

std::size_t LastDelimiter(const std::string& text, const char* characters) {
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(text, i))
        if (text[i] != '\0' && std::strchr(characters, text[i])) found = i;
    return found;
}

std::size_t FindCharacter(const std::string& text, char character, std::size_t from, LeadByteTest isLeadByte) {
    for (std::size_t i = from; i < text.size(); i = NextCharacter(text, i, isLeadByte))
        if (text[i] == character) return i;
    return std::string::npos;
}

bool ContainsCharacter(const std::string& text, char character, LeadByteTest isLeadByte) {
    return FindCharacter(text, character, 0, isLeadByte) != std::string::npos;
}

bool EndsWithBackslash(const std::string& path) {
    return !path.empty() && LastDelimiter(path, "\\") == path.size() - 1;
}

std::string AddTrailingDelimiter(const std::string& path) {
    return EndsWithBackslash(path) ? path : path + '\\';
}

std::string RemoveTrailingDelimiter(const std::string& path) {
    return EndsWithBackslash(path) ? path.substr(0, path.size() - 1) : path;
}

std::string FileNamePart(const std::string& path) {
    std::size_t delimiter = LastDelimiter(path, "\\:");
    return delimiter == std::string::npos ? path : path.substr(delimiter + 1);
}

std::string ExtractFolderPart(const std::string& path, LeadByteTest isLeadByte) {
    // A character that starts at some index and is a backslash or colon is a
    // single byte: neither can be a lead byte.
    std::size_t found = std::string::npos;
    std::size_t beforeFound = std::string::npos;
    std::size_t previous = std::string::npos;
    for (std::size_t i = 0; i < path.size(); i = NextCharacter(path, i, isLeadByte)) {
        if (IsDelimiter(path[i])) {
            found = i;
            beforeFound = previous;
        }
        previous = i;
    }
    if (found == std::string::npos) return std::string();
    bool keepBackslash = found == 0 || IsDelimiter(path[beforeFound]);
    if (path[found] == '\\' && !keepBackslash) return path.substr(0, found);
    return path.substr(0, found + 1);
}

std::vector<std::string> SplitSteps(const std::string& path, LeadByteTest isLeadByte) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    for (std::size_t backslash = FindCharacter(path, '\\', 0, isLeadByte); backslash != std::string::npos;
         backslash = FindCharacter(path, '\\', backslash + 1, isLeadByte)) {
        steps.push_back(path.substr(start, backslash - start));
        start = backslash + 1;
    }
    steps.push_back(path.substr(start));
    return steps;
}

bool IsDotsAndBlanks(const std::string& step) { return step.find_first_not_of(". ") == std::string::npos; }

std::string DrivePart(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        std::size_t serverEnd = FindCharacter(path, '\\', 2);
        if (serverEnd == std::string::npos) return path;
        return path.substr(0, FindCharacter(path, '\\', serverEnd + 1));
    }
    return std::string();
}

std::string FullPathRoot(const std::string& path) {
    const std::string drive = DrivePart(path);
    if (drive.size() == 2) {
        char letter = static_cast<char>(drive[0] | 0x20);
        return letter >= 'a' && letter <= 'z' && path.size() >= 3 && path[2] == '\\' ? drive + '\\' : std::string();
    }
    std::vector<std::string> steps = SplitSteps(drive);
    if (steps.size() == 4 && !IsDotsAndBlanks(steps[2]) && steps[2] != "?" && !IsDotsAndBlanks(steps[3]))
        return drive + '\\';
    return std::string();
}

}  // namespace platform
