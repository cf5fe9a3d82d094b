#include "unlha32/Extraction.h"

#include "unlha32/ArchiveFile.h"

#include "lha/Archive.h"
#include "lha/Error.h"
#include "platform/PathText.h"

#include <string>

namespace unlha32 {

namespace {

bool IsLeadByte(uint8_t c) { return IsDBCSLeadByte(c) != FALSE; }

// Member names in the system code page, shown with backslashes.
const lha::ExtractionOptions kOptions{IsLeadByte, '\\', false};

// The listing's columns are formatted by hand: the C library's formatting
// would bring its whole floating-point printer into the library (some 25 KB).
std::string RightAligned(unsigned long long value, size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

std::string Hex4(uint16_t value) {
    std::string text(4, '0');
    for (size_t i = 0; i < 4; ++i) text[i] = "0123456789ABCDEF"[(value >> (12 - 4 * i)) & 0xF];
    return text;
}

void MakeFolder(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return;
    DWORD code = GetLastError();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw lha::Error(lha::ErrorKind::Write, "cannot create folder " + path, path, code);
}

// The folder with a final backslash of its own, "" for the current folder.
std::string FolderPrefix(const std::string& folder) {
    return folder.empty() ? "" : platform::AddTrailingDelimiter(folder);
}

class Folder : public lha::Destination {
public:
    explicit Folder(const std::string& folder) : prefix_(FolderPrefix(folder)) {}
    void MakeFolder(const std::vector<std::string>& steps) override {
        if (!steps.empty()) {
            unlha32::MakeFolder(Path(steps));
        } else if (!prefix_.empty() && !platform::CreateFolders(prefix_)) {
            DWORD code = GetLastError();
            std::string folder = platform::RemoveTrailingDelimiter(prefix_);
            throw lha::Error(lha::ErrorKind::Write, "cannot create folder " + folder, folder, code);
        }
    }
    std::unique_ptr<lha::MemberFile> CreateFile(const std::vector<std::string>& steps) override {
        return std::make_unique<FileWriter>(Path(steps));
    }

private:
    std::string Path(const std::vector<std::string>& steps) const {
        std::string path = prefix_;
        for (size_t i = 0; i < steps.size(); ++i) path += (i ? "\\" : "") + steps[i];
        return path;
    }

    std::string prefix_;
};

// Hands the member loop's progress to the progress display and keeps the
// links that were not created.
class Report : public lha::ExtractionListener {
public:
    explicit Report(Progress& progress) : progress_(progress) {}
    void Starting(const std::string& member) override { progress_.Member(member); }
    void Decoded(uint64_t bytes) override { progress_.Advance(bytes); }
    void LinkSkipped(const std::string& member) override { links.push_back(member); }
    void Renamed(const std::string& member, const std::string& as) override { renamed.push_back({member, as}); }

    std::vector<std::string> links;
    std::vector<std::pair<std::string, std::string>> renamed;

private:
    Progress& progress_;
};

// Runs `job` over the surveyed archive with a progress display for its size.
// An archive with a name that stays unsafe is refused before any window opens.
template <typename Job>
Done Run(const Command& command, const ProgressMaker& makeProgress, Job&& job) {
    FileReader file(command.archive);
    lha::Extraction extraction(file, kOptions);
    if (extraction.Found().unsafe) throw *extraction.Found().unsafe;
    std::unique_ptr<Progress> progress = makeProgress(extraction.Found().bytes);
    Report report(*progress);
    job(extraction, report);
    return {extraction.Found().files, report.links, report.renamed};
}

}  // namespace

Done ExtractArchive(const Command& command, const ProgressMaker& makeProgress) {
    return Run(command, makeProgress, [&](lha::Extraction& extraction, Report& report) {
        Folder folder(command.folder);
        extraction.ExtractTo(folder, report);
    });
}

Done TestArchive(const Command& command, const ProgressMaker& makeProgress) {
    return Run(command, makeProgress, [](lha::Extraction& extraction, Report& report) { extraction.Test(report); });
}

std::string ListArchive(const Command& command) {
    FileReader file(command.archive);
    lha::ArchiveReader reader(file);
    std::string listing;
    while (auto header = reader.Next()) {
        std::string line = RightAligned(header->originalSize, 10) + ' ' + RightAligned(header->compressedSize, 10) +
                           ' ' + header->method + ' ' + Hex4(header->crc) + ' ';
        std::string path = lha::ShownPath(header->Path(), IsLeadByte, '\\', header->level < 2);
        listing += line + (header->IsDirectory() ? platform::AddTrailingDelimiter(path) : path) + "\r\n";
    }
    return listing;
}

}  // namespace unlha32
