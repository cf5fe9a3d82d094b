#pragma once
// What a medium holds and how the setup program finds it: written by the
// publisher's tool, read by the setup program. Plain C++ only, so that both
// the native tools and the Windows programs build it.

#include "lha/DeviceNames.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace medium {

// The programs on the first disk (or in the one folder).
inline constexpr char kSetupProgram[] = "setup.exe";
inline constexpr char kArchiverLibrary[] = "UNLHA32.DLL";

// The settings file: the setup program's own name with the extension ".ini".
inline constexpr char kSettingsFileName[] = "setup.ini";
inline constexpr char kSettingsSection[] = "Setup";
inline constexpr char kProjectNameKey[] = "ProjectName";
inline constexpr char kGameTitleKey[] = "GameTitle";
// The number of volumes, one per disk; 0 or less: one whole archive.
inline constexpr char kDiskNumberKey[] = "DiskNumber";

// Whether `name` can be the project name. It names the game's folder below the
// base folder, the archive and its volumes, and the tail of the uninstall key,
// so it must be one plain file name: no delimiter and nothing else that
// Windows refuses in a name, no device name, no blank first, no dot or blank
// last (Windows drops those, so ".." or ". ." would name the folder above).
// `isLeadByte(c)` tells whether byte c starts a double-byte character in the
// name's code page; the second byte of such a character may be anything, a
// backslash included. Dots and blanks are never second bytes.
template <typename LeadByteTest>
bool IsProjectName(const std::string& name, LeadByteTest isLeadByte) {
    if (name.empty() || name.front() == ' ' || name.back() == '.' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (isLeadByte(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    return !lha::IsDeviceName(name);
}

// The game's runtime, at the top of the archive.
inline constexpr char kRuntimeProgram[] = "Qelvar_RT.exe";

// ".001", ".012", ".1000": a full stop and the volume number in at least
// three digits. Volumes count from 1. Made without the C library's
// formatting, which would bring its floating-point printer into the setup.
inline std::string VolumeSuffix(int volume) {
    std::string digits = std::to_string(volume);
    return "." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// The whole archive, "NAME.lzh", and its volumes, "NAME.001" and on.
inline std::string ArchiveName(const std::string& projectName) { return projectName + ".lzh"; }
inline std::string VolumeName(const std::string& projectName, int volume) {
    return projectName + VolumeSuffix(volume);
}

}  // namespace medium
