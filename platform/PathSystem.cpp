// The path routines that ask the system; the text rules beside them
// (PathText.cpp) are plain C++.

#include "platform/PathText.h"

#include <windows.h>

namespace platform {

bool IsSystemLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool CreateFolders(const std::string& path) {
    std::string folder = RemoveTrailingDelimiter(path);
    DWORD attributes = GetFileAttributesA(folder.c_str());
    if (folder.size() < 3 || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
        return true;
    std::string parent = folder.substr(0, LastDelimiter(folder, "\\:") + 1);
    if (parent == folder) return true;
    return CreateFolders(parent) && CreateDirectoryA(folder.c_str(), nullptr);
}

}  // namespace platform
