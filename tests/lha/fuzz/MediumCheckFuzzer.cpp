// mkmedium --check on a damaged medium: the input's bytes become the
// archive of a medium in folders, whole or cut into volumes on disks, and
// the check must name a disk of the set for every fault it finds. The
// first byte gives the number of disks (0: one folder with the whole
// archive) and whether one volume is missing; one byte for each further
// disk gives where the archive is cut; the rest is the archive.

#include "tests/lha/fuzz/Fuzz.h"

#include "tools/mkmedium/MediumCheck.h"
#include "tools/mkmedium/MediumLayout.h"
#include "tools/mkmedium/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProject[] = "FUZZ";

void WriteFile(const fs::path& path, const void* data, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz::Require(static_cast<bool>(file), "the medium's files can be written");
}

// The medium's folder, made again for each input and removed at the end.
class MediumFolder {
public:
    MediumFolder() : path_(fs::temp_directory_path() / ("mkmedium-fuzz-" + std::to_string(getpid()))) {}
    ~MediumFolder() { fs::remove_all(path_); }
    const fs::path& Fresh() {
        fs::remove_all(path_);
        fs::create_directories(path_);
        return path_;
    }

private:
    fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int disks = data[0] % 5;
    const size_t cutBytes = disks > 1 ? disks - 1 : 0;
    if (size < 1 + cutBytes) return 0;
    const uint8_t* archive = data + 1 + cutBytes;
    const size_t archiveSize = size - 1 - cutBytes;
    std::optional<int> missing;
    if (disks > 0 && data[0] & 0x80) missing = 1 + (data[0] >> 3 & 0x0F) % disks;

    static MediumFolder folder;
    const fs::path& out = folder.Fresh();
    const fs::path disk1 = disks == 0 ? out : mkmedium::DiskFolder(out, 1);
    fs::create_directories(disk1);
    const std::string settings = mkmedium::SettingsText({kProject, "Fuzz", disks}, 949);
    WriteFile(disk1 / mkmedium::kSettingsFileName, settings.data(), settings.size());
    WriteFile(disk1 / medium::kSetupProgram, "", 0);
    WriteFile(disk1 / medium::kArchiverLibrary, "", 0);
    if (disks == 0) {
        WriteFile(out / medium::ArchiveName(kProject), archive, archiveSize);
    } else {
        std::vector<size_t> cuts{0};
        for (size_t i = 0; i < cutBytes; ++i) cuts.push_back(archiveSize * data[1 + i] / 256);
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(archiveSize);
        for (int disk = 1; disk <= disks; ++disk) {
            if (disk == missing) continue;
            fs::create_directories(mkmedium::DiskFolder(out, disk));
            WriteFile(mkmedium::DiskFolder(out, disk) / medium::VolumeName(kProject, disk), archive + cuts[disk - 1],
                      cuts[disk] - cuts[disk - 1]);
        }
    }

    try {
        mkmedium::CheckMedium(out, 949, [](const std::string&) {});
        fuzz::Require(!missing, "a medium without one of its volumes fails the check");
    } catch (const mkmedium::DamagedDisk& damaged) {
        fuzz::Require(damaged.Disk() >= 1 && damaged.Disk() <= std::max(disks, 1), "the damaged disk is one of the set");
        fuzz::Require(!missing || damaged.Disk() <= *missing, "a missing volume is found on its disk or before");
    }
    return 0;
}
