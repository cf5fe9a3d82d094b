#include "tools/common/VolumeChain.h"

#include "medium/Contract.h"

#include "lha/Error.h"

namespace tools {

VolumeChain::VolumeChain(std::vector<fs::path> volumes) : paths_(std::move(volumes)) {
    uint64_t end = 0;
    for (const fs::path& path : paths_) {
        std::error_code error;
        uint64_t size = fs::file_size(path, error);
        if (error) throw lha::Error(lha::ErrorKind::Read, Utf8(path) + " is missing or unreadable");
        ends_.push_back(end += size);
    }
}

// Across the ends of volumes: fewer bytes than asked only at the end of the last.
size_t VolumeChain::Read(uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size && index_ < paths_.size()) {
        if (!file_) file_ = std::make_unique<InputFile>(paths_[index_]);
        size_t got = file_->Read(buffer + done, size - done);
        done += got;
        offset_ += got;
        if (got == 0) {
            file_.reset();
            ++index_;
        }
    }
    return done;
}

void VolumeChain::Rewind() {
    file_.reset();
    index_ = 0;
    offset_ = 0;
}

size_t VolumeChain::VolumeAt(uint64_t offset) const {
    for (size_t volume = 0; volume < ends_.size(); ++volume)
        if (offset < ends_[volume]) return volume;
    return ends_.empty() ? 0 : ends_.size() - 1;
}

fs::path VolumePath(const fs::path& first, int volume) {
    fs::path path = first;
    return path.replace_extension(medium::VolumeSuffix(volume));
}

bool IsFirstVolume(const fs::path& path) { return path.extension() == medium::VolumeSuffix(1); }

std::vector<fs::path> FindVolumeSet(const fs::path& first) {
    std::vector<fs::path> volumes;
    std::error_code error;
    for (int volume = 1; fs::is_regular_file(VolumePath(first, volume), error); ++volume)
        volumes.push_back(VolumePath(first, volume));
    return volumes;
}

}  // namespace tools
