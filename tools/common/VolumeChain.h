#pragma once
// An archive cut into volumes, NAME.001, NAME.002, ..., read as the one
// archive that joining them gives.

#include "lha/ArchiveWriter.h"
#include "tools/common/Files.h"

#include <memory>
#include <vector>

namespace tools {

class VolumeChain : public lha::RewindableReader {
public:
    // Raises lha::Error (Read) naming a volume that is missing or unreadable.
    explicit VolumeChain(std::vector<fs::path> volumes);

    size_t Read(uint8_t* buffer, size_t size) override;
    void Rewind() override;

    uint64_t Offset() const { return offset_; }
    uint64_t Size() const { return ends_.empty() ? 0 : ends_.back(); }
    size_t Volumes() const { return paths_.size(); }
    const fs::path& Path(size_t volume) const { return paths_[volume]; }
    uint64_t VolumeSize(size_t volume) const { return ends_[volume] - (volume ? ends_[volume - 1] : 0); }
    // The volume that holds the byte at `offset`; the last one past the end.
    size_t VolumeAt(uint64_t offset) const;

private:
    std::vector<fs::path> paths_;
    std::vector<uint64_t> ends_;  // the offset after each volume
    size_t index_ = 0;
    std::unique_ptr<InputFile> file_;
    uint64_t offset_ = 0;
};

// The volume `volume` (from 1) of the set whose first volume is `first`.
fs::path VolumePath(const fs::path& first, int volume);

// Whether `path` names a set's first volume (extension ".001").
bool IsFirstVolume(const fs::path& path);

// The volumes of the set that starts with `first`: it and every further one
// that exists, in order.
std::vector<fs::path> FindVolumeSet(const fs::path& first);

}  // namespace tools
