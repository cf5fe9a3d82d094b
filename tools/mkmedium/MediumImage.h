#pragma once
// A medium as disk images, written and read by the well-kept programs the
// system provides rather than by a file system of our own: mtools makes a
// FAT12 floppy image per disk ("disk1.img", ...), xorriso one ISO 9660 image
// with Joliet names for a CD ("Name.iso"). Linux only.

#include "tools/mkmedium/Medium.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mkmedium {

std::string FloppyImageName(int disk);
std::string CdImageName(const std::string& projectName);

// Whether a CD image's Joliet names can hold the file name whole: xorriso
// would cut a longer one, and the setup would not find its archive.
bool FitsCdImage(const std::string& fileName);

// The floppy's volume label, "SAMPLE 1": the project name's characters that
// a FAT label can hold, in capitals, cut to leave room for the disk number;
// "DISK 1" when none is left.
std::string FloppyLabel(const std::string& projectName, int disk);
// The CD's volume label: the title, cut to what Joliet (16 characters) and
// ISO 9660 (32 bytes) hold.
std::string CdLabel(const std::string& title);

// Formats a new image of the standard format of `kind` with `label` and
// copies `files` from `folder` onto it, in that order, with their times.
// `made` (seconds since 1970) is the time that the image records of its own
// making, so that the same files give the same image. Raises
// std::runtime_error with the program's message when that fails.
void WriteFloppyImage(const std::filesystem::path& folder, const std::vector<std::string>& files,
                      const MediumKind& kind, const std::string& label, int64_t made,
                      const std::filesystem::path& image);
// A new ISO 9660 image of everything in `folder`, names also in Joliet form.
void WriteCdImage(const std::filesystem::path& folder, const std::string& label, int64_t made,
                  const std::filesystem::path& image);

// Copies every file of an image into the existing `folder`. Raises
// std::runtime_error when the image cannot be read.
void ReadFloppyImage(const std::filesystem::path& image, const std::filesystem::path& folder);
void ReadCdImage(const std::filesystem::path& image, const std::filesystem::path& folder);

}  // namespace mkmedium
