#pragma once
// Checks a medium that mkmedium wrote, as folders or as disk images: the
// settings file and programs on disk 1, every volume, and every member of the joined archive decoded
// against its CRC. A fault is reported with the number of the first disk
// that it can lie on: a member whose CRC fails may be damaged on any disk it
// lies on, so the message then names them all; an archive that ends early
// lost its end on the last disk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace mkmedium {

class DamagedDisk : public std::runtime_error {
public:
    DamagedDisk(int disk, const std::string& message) : std::runtime_error(message), disk_(disk) {}
    int Disk() const { return disk_; }

private:
    int disk_;
};

struct CheckResult {
    int disks = 0;
    uint64_t members = 0;
    uint64_t archiveSize = 0;
};

// `medium` is the output folder (of folders or of images), a floppy image of
// the set, or the CD image. Raises DamagedDisk for a fault on the medium,
// std::runtime_error when there is no medium at all or its images cannot be
// read for want of a program.
CheckResult CheckMedium(const std::filesystem::path& medium, unsigned codePage,
                        const std::function<void(const std::string&)>& warn);

}  // namespace mkmedium
