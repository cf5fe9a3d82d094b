#pragma once
// What a medium holds and how the setup program finds it: written by the
// publisher's tool, read by the setup program. Plain C++ only, so that both
// the native tools and the Windows programs build it.

#include <string>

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
