#pragma once
// Puts files and folders into an archive: each folder as an entry of its own
// followed by what it holds, in byte order of the names, so the same tree
// always gives the same archive. Names are converted to the medium's code
// page; times and the read-only flag come from the files.

#include "lha/ArchiveWriter.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tools {

class Packer {
public:
    // Told the bytes of files read so far, while they are read.
    using Progress = std::function<void(uint64_t bytesRead)>;

    Packer(lha::ArchiveWriter& archive, unsigned codePage, Progress progress = {});
    ~Packer();

    // Adds `path` (a file, or a folder with all below it) as the member path
    // `steps` (UTF-8 names; empty for a folder whose content goes to the
    // archive's root). Raises lha::Error or std::runtime_error naming the file.
    // A file is packed only once the few after it are known, or at Finish.
    void Add(const std::filesystem::path& path, const std::vector<std::string>& steps);
    // Packs what is still waiting; call it before the archive's Finish.
    void Finish();

    uint64_t Files() const { return files_; }
    uint64_t Bytes() const { return bytes_; }
    // The newest modification time of what was added (seconds since 1970).
    int64_t Newest() const { return newest_; }

private:
    // A file opened and waiting to be packed, so that the archive can read
    // ahead into the files after it.
    struct Pending;
    // Files that wait behind the one packed: enough to keep the archive's
    // searches busy while it packs small files, few open files.
    static constexpr size_t kFollowing = 4;

    void AddPath(const std::filesystem::path& path, const std::vector<std::string>& steps);
    // `steps` is the folder's own member path, extended in turn by each child.
    void AddFolderContent(const std::filesystem::path& folder, std::vector<std::string> steps);
    // Packs the oldest file waiting, telling the archive of the ones after
    // it, and the folders that came after it.
    void PackOldest();
    lha::Header Entry(const std::filesystem::path& path, const std::vector<std::string>& steps,
                      const std::filesystem::file_status& status) const;

    lha::ArchiveWriter& archive_;
    unsigned codePage_;
    Progress progress_;
    uint64_t files_ = 0;
    uint64_t bytes_ = 0;
    int64_t newest_ = 0;
    std::deque<std::unique_ptr<Pending>> pending_;  // in the order found
};

// The bytes of the files at or below `path`, for a progress line's total.
uint64_t TreeBytes(const std::filesystem::path& path);

// Names that Windows cannot hold in a file name: the member could not be
// unpacked there.
bool IsWindowsFileName(const std::string& name);

}  // namespace tools
