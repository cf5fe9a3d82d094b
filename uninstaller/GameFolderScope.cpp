// Which game folder the uninstaller may remove (RemovalScope.h); this part
// asks the system about the folders themselves.

#include "uninstaller/RemovalScope.h"

#include "platform/FolderTree.h"
#include "platform/Handle.h"
#include "platform/PathText.h"
#include "uninstaller/ShellFolders.h"

namespace gamedelete {

namespace {

// The game folder may be none of these, nor hold one of them.
constexpr int kProtectedFolders[] = {
    CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAMS, CSIDL_PROFILE, CSIDL_PROGRAM_FILES,
};

struct Identity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const Identity&) const = default;
};

// Which folder `path` leads to, following links; empty when it cannot be opened.
std::optional<Identity> IdentityOf(const std::string& path) {
    platform::FileHandle folder(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!folder || !GetFileInformationByHandle(folder.Get(), &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

}  // namespace

bool IsGameFolderRemovable(const std::string& folder) {
    std::string root = platform::FullPathRoot(folder);
    if (root.empty() || platform::IsReparsePoint(folder)) return false;
    std::optional<Identity> game = IdentityOf(folder);
    std::optional<Identity> rootIdentity = IdentityOf(root);
    if (!game || !rootIdentity || *rootIdentity == *game) return false;
    for (int csidl : kProtectedFolders) {
        std::optional<std::string> protectedFolder = GetSpecialFolder(csidl);
        if (!protectedFolder) return false;
        // The folder itself and every folder above it, up to its root.
        std::string level = platform::RemoveTrailingDelimiter(*protectedFolder);
        while (true) {
            if (IdentityOf(level) == game) return false;
            std::string parent = platform::ExtractFolderPart(level);
            if (parent.empty() || parent == level) break;
            level = parent;
        }
    }
    return true;
}

}  // namespace gamedelete
