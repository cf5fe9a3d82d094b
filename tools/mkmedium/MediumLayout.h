#pragma once
// Where each file of a medium lies in the output folder: for one folder
// (a CD) everything side by side; for floppies one folder per disk, named
// disk1, disk2, ..., with the programs and settings on disk 1.

#include "medium/Contract.h"

#include <filesystem>
#include <string>

namespace mkmedium {

namespace fs = std::filesystem;

using medium::ArchiveName;
using medium::kArchiverLibrary;
using medium::kRuntimeProgram;
using medium::kSetupProgram;
using medium::VolumeName;

// Whether two file names are the same for Windows, which ignores the case
// of ASCII letters.
bool SameFileName(const std::string& a, const std::string& b);

// The folder of disk `disk` (from 1) below the output folder.
fs::path DiskFolder(const fs::path& out, int disk);

}  // namespace mkmedium
