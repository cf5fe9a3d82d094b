#include "tools/mkmedium/MediumCheck.h"

#include "tools/mkmedium/Medium.h"
#include "tools/mkmedium/MediumImage.h"
#include "tools/mkmedium/MediumLayout.h"
#include "tools/mkmedium/Settings.h"

#include "tools/common/CodePage.h"
#include "tools/common/Command.h"
#include "tools/common/Files.h"
#include "tools/common/VolumeChain.h"

#include "lha/Archive.h"
#include "lha/Error.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace mkmedium {

namespace {

namespace fs = std::filesystem;
using tools::Utf8;

struct Volume {
    int disk;
    fs::path path;
    uint64_t size;
};

// The volumes, read one after the other as the joined archive, and the disk
// that each lies on.
class DiskChain : public tools::VolumeChain {
public:
    explicit DiskChain(const std::vector<Volume>& volumes) : VolumeChain(Paths(volumes)), volumes_(volumes) {}
    // The disk that holds the archive byte at `offset` (the last disk past the end).
    int DiskAt(uint64_t offset) const { return volumes_[VolumeAt(offset)].disk; }

private:
    static std::vector<fs::path> Paths(const std::vector<Volume>& volumes) {
        std::vector<fs::path> paths;
        for (const Volume& volume : volumes) paths.push_back(volume.path);
        return paths;
    }

    std::vector<Volume> volumes_;
};

std::string Readable(const std::string& bytes, unsigned codePage) {
    std::string path = bytes;
    std::replace(path.begin(), path.end(), static_cast<char>(lha::kDirectorySeparator), '/');
    while (!path.empty() && path.back() == '/') path.pop_back();
    try {
        return tools::FromCodePage(path, codePage);
    } catch (const std::runtime_error&) {
        return path;
    }
}

// How a file of the medium is named in messages.
using Shown = std::function<std::string(const fs::path&)>;

struct Layout {
    fs::path disk1;
    bool floppies;
    Shown shown;
};

Layout FindLayout(const fs::path& out, const Shown& shown) {
    if (fs::is_regular_file(out / kSettingsFileName)) return {out, false, shown};
    if (fs::is_regular_file(DiskFolder(out, 1) / kSettingsFileName)) return {DiskFolder(out, 1), true, shown};
    throw std::runtime_error("no medium in " + shown(out) + ": neither it nor its folder disk1 holds " +
                             kSettingsFileName + ", and it holds no disk images");
}

std::vector<Volume> FindVolumes(const fs::path& out, const Layout& layout, const Settings& settings) {
    std::vector<Volume> volumes;
    auto add = [&](int disk, const fs::path& path) {
        std::error_code error;
        uint64_t size = fs::file_size(path, error);
        if (error) throw DamagedDisk(disk, layout.shown(path) + " is missing or unreadable");
        volumes.push_back({disk, path, size});
    };
    if (settings.diskNumber <= 0) {
        add(1, layout.disk1 / tools::PathFromUtf8(ArchiveName(settings.projectName)));
        return volumes;
    }
    for (int disk = 1; disk <= settings.diskNumber; ++disk) {
        fs::path folder = layout.floppies ? DiskFolder(out, disk) : layout.disk1;
        add(disk, folder / tools::PathFromUtf8(VolumeName(settings.projectName, disk)));
    }
    return volumes;
}

// Every volume but the last fills its floppy: disk 1 after its programs and
// settings, each further disk whole. A volume before the last that is
// shorter was cut, and shifts what follows onto the wrong disks, so it is
// named before any member is read. The floppy's kind is the one whose
// volumes these are (volume 1 or a middle one fills it exactly).
void CheckFullVolumes(const std::vector<Volume>& volumes, const Layout& layout) {
    if (!layout.floppies || volumes.size() < 2) return;
    std::vector<uint64_t> sizes;
    for (const Volume& volume : volumes) sizes.push_back(volume.size);
    std::vector<uint64_t> disk1Files;
    for (const char* file : {kSetupProgram, kArchiverLibrary, kSettingsFileName}) {
        std::error_code error;
        disk1Files.push_back(fs::file_size(layout.disk1 / file, error));
    }
    for (const char* name : {"1.44m", "1.2m", "720k"}) {
        const MediumKind kind = *FindMediumKind(name);
        // What mkmedium would cut an archive long enough for these disks into.
        std::vector<uint64_t> full;
        try {
            full = PlanVolumes(kind, uint64_t{kind.capacity} * volumes.size(), disk1Files);
        } catch (const std::runtime_error&) {
            continue;  // disk 1's files alone do not fit a disk of this kind
        }
        bool fits = false;
        for (size_t i = 0; i + 1 < sizes.size(); ++i) fits |= sizes[i] == full[i];
        if (!fits) continue;
        for (size_t i = 0; i + 1 < sizes.size(); ++i)
            if (sizes[i] < full[i])
                throw DamagedDisk(volumes[i].disk, layout.shown(volumes[i].path) + " holds " +
                                                       std::to_string(sizes[i]) + " bytes, where a volume before the "
                                                       "last fills its " + kind.name + " disk with " +
                                                       std::to_string(full[i]) + ": it was cut short");
        return;
    }
}

std::string DiskRange(const DiskChain& chain, uint64_t from, uint64_t to) {
    int first = chain.DiskAt(from), last = chain.DiskAt(to > from ? to - 1 : from);
    return first == last ? "" : " (the member lies on disks " + std::to_string(first) + " to " + std::to_string(last) + ")";
}

// The medium's files as folders below `out`, named in messages by `shown`.
CheckResult CheckFiles(const fs::path& out, unsigned codePage, const std::function<void(const std::string&)>& warn,
                       const Shown& shown) {
    Layout layout = FindLayout(out, shown);
    Settings settings;
    try {
        settings = ParseSettings(tools::ReadWholeFile(layout.disk1 / kSettingsFileName), codePage);
    } catch (const std::exception& error) {
        throw DamagedDisk(1, shown(layout.disk1 / kSettingsFileName) + ": " + error.what());
    }
    for (const char* program : {kSetupProgram, kArchiverLibrary})
        if (!fs::is_regular_file(layout.disk1 / program))
            throw DamagedDisk(1, shown(layout.disk1 / program) + " is missing");

    std::vector<Volume> volumes = FindVolumes(out, layout, settings);
    CheckFullVolumes(volumes, layout);
    DiskChain chain(volumes);
    lha::ArchiveReader reader(chain);
    lha::NullWriter sink;
    CheckResult result;
    result.disks = std::max(settings.diskNumber, 1);
    result.archiveSize = chain.Size();
    bool runtime = false;
    for (;;) {
        const uint64_t start = chain.Offset();
        if (start == chain.Size() && start > 0)
            throw DamagedDisk(chain.DiskAt(start), "the archive ends without its end mark");
        std::optional<lha::Header> header;
        try {
            header = reader.Next();
        } catch (const lha::Error& error) {
            throw DamagedDisk(chain.DiskAt(start), "the header at archive byte " + std::to_string(start) +
                                                       " is damaged: " + error.what());
        }
        if (!header) break;
        std::string name = Readable(header->Path(), codePage);
        const uint64_t end = chain.Offset() + header->compressedSize;
        if (end > chain.Size())
            throw DamagedDisk(chain.DiskAt(chain.Size()), name + ": the archive ends " +
                                                              std::to_string(end - chain.Size()) +
                                                              " bytes before this member's end");
        try {
            reader.Extract(sink);
        } catch (const lha::Error& error) {
            throw DamagedDisk(chain.DiskAt(start), name + ": " + error.what() + DiskRange(chain, start, end));
        }
        ++result.members;
        runtime |= header->directory.empty() && SameFileName(name, kRuntimeProgram);
    }
    if (chain.Offset() != chain.Size())
        throw DamagedDisk(chain.DiskAt(chain.Offset()), "there are " + std::to_string(chain.Size() - chain.Offset()) +
                                                            " bytes after the archive's end mark");
    if (!runtime) warn(std::string("the archive holds no ") + kRuntimeProgram + " at its top");
    return result;
}

// The images of a medium: floppy images "disk1.img", ... in a folder, or one CD image.
struct Images {
    bool floppies;
    fs::path path;  // their folder, or the CD image
};

bool HasExtension(const fs::path& path, const std::string& extension) {
    return SameFileName(Utf8(path.extension()), extension);
}

std::optional<Images> FindImages(const fs::path& medium) {
    if (fs::is_regular_file(medium)) {
        if (HasExtension(medium, ".iso")) return Images{false, medium};
        if (HasExtension(medium, ".img")) return Images{true, medium.parent_path()};
        return std::nullopt;
    }
    if (fs::is_regular_file(medium / FloppyImageName(1))) return Images{true, medium};
    std::optional<Images> found;
    std::error_code error;
    for (fs::directory_iterator it(medium, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file() || !HasExtension(it->path(), ".iso")) continue;
        if (found) throw std::runtime_error(Utf8(medium) + " holds more than one CD image; name the one to check");
        found = Images{false, it->path()};
    }
    return found;
}

// A folder of its own under the temporary folder, removed with all it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        do path_ = fs::temp_directory_path() / ("mkmedium-check-" + std::to_string(random()));
        while (!fs::create_directory(path_));
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // An image may give its files and folders no write permission.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::recursive_directory_iterator it(path_, ignored), end; !ignored && it != end; it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Reads an image of disk `disk`; one that cannot be read is a damaged disk,
// while a missing program is no fault of the medium.
template <typename Reader>
void ReadImage(Reader read, int disk, const fs::path& image, const fs::path& folder) {
    try {
        read(image, folder);
    } catch (const tools::ProgramUnavailable&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw DamagedDisk(disk, Utf8(image) + " cannot be read: " + error.what());
    }
}

CheckResult CheckImages(const Images& images, unsigned codePage, const std::function<void(const std::string&)>& warn) {
    ScratchFolder scratch;
    if (!images.floppies) {
        ReadImage(ReadCdImage, 1, images.path, scratch.Path());
        return CheckFiles(scratch.Path(), codePage, warn, [&](const fs::path& path) {
            return Utf8(images.path) + ": " + Utf8(path.lexically_relative(scratch.Path()));
        });
    }
    for (int disk = 1; fs::is_regular_file(images.path / FloppyImageName(disk)); ++disk) {
        fs::create_directories(DiskFolder(scratch.Path(), disk));
        ReadImage(ReadFloppyImage, disk, images.path / FloppyImageName(disk), DiskFolder(scratch.Path(), disk));
    }
    return CheckFiles(scratch.Path(), codePage, warn, [&](const fs::path& path) {
        fs::path inside = path.lexically_relative(scratch.Path());
        if (inside.begin() == inside.end() || inside == ".") return Utf8(images.path);
        // "disk2/Name.002" lies on "disk2.img".
        fs::path image = images.path / (Utf8(*inside.begin()) + ".img");
        return Utf8(image) + ": " + Utf8(inside.lexically_relative(*inside.begin()));
    });
}

}  // namespace

CheckResult CheckMedium(const fs::path& medium, unsigned codePage,
                        const std::function<void(const std::string&)>& warn) {
    const bool folders = fs::is_regular_file(medium / kSettingsFileName) ||
                         fs::is_regular_file(DiskFolder(medium, 1) / kSettingsFileName);
    if (!folders)
        if (std::optional<Images> images = FindImages(medium)) return CheckImages(*images, codePage, warn);
    return CheckFiles(medium, codePage, warn, [](const fs::path& path) { return Utf8(path); });
}

}  // namespace mkmedium
