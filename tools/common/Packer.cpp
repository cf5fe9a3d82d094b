#include "tools/common/Packer.h"

#include "tools/common/CodePage.h"
#include "tools/common/Files.h"

#include "lha/Error.h"
#include "lha/Header.h"

#include <algorithm>
#include <stdexcept>

namespace tools {

namespace {

constexpr uint16_t kArchiveAttribute = 0x20;
constexpr uint16_t kReadOnlyAttribute = 0x01;

// A file as the archive reads it, telling the progress of the whole packing.
class ProgressReader : public lha::RewindableReader {
public:
    ProgressReader(InputFile& file, const Packer::Progress& progress, uint64_t before)
        : file_(file), progress_(progress), before_(before) {}

    size_t Read(uint8_t* buffer, size_t size) override { return Moved(file_.Read(buffer, size)); }
    uint64_t Skip(uint64_t count) override { return Moved(file_.Skip(count)); }
    void Rewind() override {
        file_.Rewind();
        position_ = 0;
    }

private:
    template <typename Count>
    Count Moved(Count count) {
        position_ += count;
        if (progress_) progress_(before_ + position_);
        return count;
    }

    InputFile& file_;
    const Packer::Progress& progress_;
    uint64_t before_;
    uint64_t position_ = 0;
};

}  // namespace

uint64_t TreeBytes(const fs::path& path) {
    // Only a figure for people: what cannot be read counts nothing here and
    // fails later, when it is packed.
    auto size = [](const fs::directory_entry& entry) {
        std::error_code error;
        uint64_t bytes = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        return error ? 0 : bytes;
    };
    std::error_code error;
    if (!fs::is_directory(path, error)) return size(fs::directory_entry(path, error));
    uint64_t bytes = 0;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        bytes += size(*it);
    return bytes;
}

bool IsWindowsFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return name.back() != '.' && name.back() != ' ';
}

struct Packer::Pending {
    Pending(const fs::path& path, lha::Header header, const Progress& progress, uint64_t before)
        : entry(std::move(header)), file(path), reader(file, progress, before) {
        entry.originalSize = file.Size();
    }
    lha::Header entry;
    InputFile file;
    ProgressReader reader;
    std::vector<lha::Header> foldersAfter;  // found after the file, and so added after it
};

Packer::Packer(lha::ArchiveWriter& archive, unsigned codePage, Progress progress)
    : archive_(archive), codePage_(codePage), progress_(std::move(progress)) {}

Packer::~Packer() = default;

void Packer::Add(const fs::path& path, const std::vector<std::string>& steps) {
    try {
        AddPath(path, steps);
    } catch (...) {
        pending_.clear();
        throw;
    }
}

void Packer::Finish() {
    while (!pending_.empty()) PackOldest();
}

void Packer::AddPath(const fs::path& path, const std::vector<std::string>& steps) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (error) throw lha::Error(lha::ErrorKind::Read, "cannot read " + Utf8(path) + ": " + error.message());
    if (fs::is_directory(status)) {
        if (!steps.empty()) {
            lha::Header entry = Entry(path, steps, status);
            newest_ = std::max(newest_, *entry.unixTime);
            if (!pending_.empty()) pending_.back()->foldersAfter.push_back(entry);
            else archive_.AddFolder(entry);
        }
        AddFolderContent(path, steps);
    } else if (fs::is_regular_file(status)) {
        if (steps.empty()) throw std::runtime_error(Utf8(path) + ": a file needs a name in the archive");
        uint64_t before = bytes_;
        for (const auto& waiting : pending_) before += waiting->entry.originalSize;
        pending_.push_back(std::make_unique<Pending>(path, Entry(path, steps, status), progress_, before));
        newest_ = std::max(newest_, *pending_.back()->entry.unixTime);
        if (pending_.size() > kFollowing) PackOldest();
    } else {
        throw std::runtime_error(Utf8(path) + " is neither a file nor a folder");
    }
}

void Packer::PackOldest() {
    Pending& oldest = *pending_.front();
    std::vector<lha::RewindableReader*> following;
    for (size_t i = 1; i < pending_.size(); ++i) following.push_back(&pending_[i]->reader);
    archive_.AddFile(oldest.entry, oldest.reader, following);
    ++files_;
    bytes_ += oldest.entry.originalSize;
    for (const lha::Header& folder : oldest.foldersAfter) archive_.AddFolder(folder);
    pending_.pop_front();
}

void Packer::AddFolderContent(const fs::path& folder, std::vector<std::string> steps) {
    std::vector<std::pair<std::string, fs::path>> children;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        children.emplace_back(Utf8(it->path().filename()), it->path());
    if (error) throw lha::Error(lha::ErrorKind::Read, "cannot read folder " + Utf8(folder) + ": " + error.message());
    std::sort(children.begin(), children.end());
    for (const auto& [name, path] : children) {
        steps.push_back(name);
        AddPath(path, steps);
        steps.pop_back();
    }
}

lha::Header Packer::Entry(const fs::path& path, const std::vector<std::string>& steps,
                          const fs::file_status& status) const {
    const bool folder = fs::is_directory(status);
    lha::Header entry;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!IsWindowsFileName(steps[i]))
            throw std::runtime_error(Utf8(path) + ": \"" + steps[i] + "\" is not a valid file name on Windows");
        std::string name;
        try {
            name = ToCodePage(steps[i], codePage_);
        } catch (const std::runtime_error& failure) {
            throw std::runtime_error(Utf8(path) + ": " + failure.what());
        }
        if (folder || i + 1 < steps.size()) entry.directory += name + static_cast<char>(lha::kDirectorySeparator);
        else entry.name = name;
    }
    entry.unixTime = ModificationTime(path);
    entry.attributes = folder ? 0 : kArchiveAttribute;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        entry.attributes |= kReadOnlyAttribute;
    return entry;
}

}  // namespace tools
