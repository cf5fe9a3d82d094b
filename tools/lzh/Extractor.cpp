#include "tools/lzh/Extractor.h"

#include "tools/common/Files.h"
#include "tools/common/VolumeChain.h"

#include "lha/Archive.h"
#include "lha/Extraction.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace lzh {

namespace {

// Seconds since 1970 of a member's time; nothing when the header has none.
std::optional<int64_t> UnixSeconds(const lha::MemberTime& time) {
    switch (time.kind) {
    case lha::MemberTime::Kind::Utc: return lha::WindowsToUnixTime(time.utc);
    case lha::MemberTime::Kind::DosLocal: {
        std::tm local{};
        local.tm_year = static_cast<int>((time.dos >> 25) & 0x7F) + 80;
        local.tm_mon = static_cast<int>((time.dos >> 21) & 0x0F) - 1;
        local.tm_mday = static_cast<int>((time.dos >> 16) & 0x1F);
        local.tm_hour = static_cast<int>((time.dos >> 11) & 0x1F);
        local.tm_min = static_cast<int>((time.dos >> 5) & 0x3F);
        local.tm_sec = static_cast<int>(time.dos & 0x1F) * 2;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    case lha::MemberTime::Kind::None: break;
    }
    return std::nullopt;
}

// The names that this system's files can hold.
#ifdef _WIN32
constexpr lha::NameRules kNames = lha::NameRules::Windows;
#else
constexpr lha::NameRules kNames = lha::NameRules::Posix;
#endif

// Names are the archive's bytes, as the peers on this system write them.
tools::fs::path Below(const tools::fs::path& root, const std::vector<std::string>& steps) {
    tools::fs::path path = root;
    for (const std::string& step : steps) path /= step;
    return path;
}

class MemberFile : public lha::MemberFile {
public:
    explicit MemberFile(const tools::fs::path& path) : file_(path) {}
    void Write(const uint8_t* data, size_t size) override { file_.Write(data, size); }
    void Finish(const lha::MemberTime& time) override {
        file_.Close();
        if (std::optional<int64_t> seconds = UnixSeconds(time)) tools::SetModificationTime(file_.Path(), *seconds);
    }
    void Discard() noexcept override { file_.Discard(); }

private:
    tools::OutputFile file_;
};

class Folder : public lha::Destination {
public:
    explicit Folder(const tools::fs::path& root) : root_(root) {}
    void MakeFolder(const std::vector<std::string>& steps) override {
        tools::fs::path path = Below(root_, steps);
        std::error_code error;
        if (steps.empty()) tools::fs::create_directories(path, error);
        else tools::fs::create_directory(path, error);
        if (!tools::fs::is_directory(path, error))
            throw lha::Error(lha::ErrorKind::Write, "cannot create folder " + tools::Utf8(path));
    }
    std::unique_ptr<lha::MemberFile> CreateFile(const std::vector<std::string>& steps) override {
        return std::make_unique<MemberFile>(Below(root_, steps));
    }

private:
    tools::fs::path root_;
};

// Warnings as lzh gives them: the member, then what was done with it.
class Warnings : public lha::ExtractionListener {
public:
    explicit Warnings(std::ostream& out) : out_(out) {}
    void LinkSkipped(const std::string& member) override {
        out_ << "lzh: warning: " << member << ": a symbolic link, not created\n";
    }
    void RootDropped(const std::string& member) override {
        out_ << "lzh: warning: " << member << ": an absolute path, extracted below the folder\n";
    }
    void Renamed(const std::string& member, const std::string& as) override {
        out_ << "lzh: warning: " << member << ": a name this system cannot hold, extracted as " << as << "\n";
    }

private:
    std::ostream& out_;
};

Totals Found(const lha::Extraction& extraction) { return {extraction.Found().files, extraction.Found().bytes, 0}; }

Totals ListMembers(lha::ByteReader& file, std::ostream& out) {
    lha::ArchiveReader reader(file);
    char line[128];
    std::snprintf(line, sizeof line, "%12s %12s %-5s %-4s %-19s %s\n", "size", "packed", "meth", "crc", "time", "name");
    out << line;
    Totals totals;
    while (auto header = reader.Next()) {
        char stamp[32] = "-";
        if (std::optional<int64_t> seconds = UnixSeconds(lha::ChosenTime(*header))) {
            std::time_t time = static_cast<std::time_t>(*seconds);
            std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&time));
        }
        std::snprintf(line, sizeof line, "%12llu %12llu %-5s %04x %-19s ",
                      static_cast<unsigned long long>(header->originalSize),
                      static_cast<unsigned long long>(header->compressedSize), header->method.c_str(), header->crc,
                      stamp);
        out << line << lha::ShownPath(header->Path(), lha::NoLeadBytes, '/') << '\n';
        ++totals.members;
        totals.bytes += header->originalSize;
        totals.packed += header->compressedSize;
    }
    std::snprintf(line, sizeof line, "%12s %12s\n%12llu %12llu %llu members\n", "------------", "------------",
                  static_cast<unsigned long long>(totals.bytes), static_cast<unsigned long long>(totals.packed),
                  static_cast<unsigned long long>(totals.members));
    out << line;
    return totals;
}

// Runs `job` over the archive; over the whole set when it names a set's first
// volume (NAME.001, NAME.002, ...: as many as there are), whose errors then
// name the volume they were met in, or the end of the set.
template <typename Job>
Totals Reading(const std::string& archive, Job&& job) {
    const tools::fs::path path = tools::PathFromUtf8(archive);
    std::vector<tools::fs::path> volumes = tools::IsFirstVolume(path) ? tools::FindVolumeSet(path)
                                                                      : std::vector<tools::fs::path>{};
    if (volumes.size() < 2) {
        tools::InputFile file(path);
        return job(file);
    }
    tools::VolumeChain chain(std::move(volumes));
    try {
        return job(chain);
    } catch (const lha::Error& error) {
        if (error.Kind() == lha::ErrorKind::Write) throw;
        const size_t last = chain.Volumes() - 1;
        const std::string where =
            chain.Offset() >= chain.Size()
                ? "; the set ends with " + tools::Utf8(chain.Path(last).filename()) + ": " +
                      tools::Utf8(tools::VolumePath(path, static_cast<int>(last) + 2).filename()) +
                      " is missing, or a volume is short"
                : " (in " + tools::Utf8(chain.Path(chain.VolumeAt(chain.Offset())).filename()) + ")";
        throw lha::Error(error.Kind(), error.what() + where);
    }
}

}  // namespace

Totals List(const std::string& archive, std::ostream& out) {
    return Reading(archive, [&](lha::RewindableReader& file) { return ListMembers(file, out); });
}

Totals Test(const std::string& archive) {
    return Reading(archive, [&](lha::RewindableReader& file) {
        lha::Extraction extraction(file, {lha::NoLeadBytes, '/', false, kNames});
        lha::ExtractionListener quiet;
        extraction.Test(quiet);
        return Found(extraction);
    });
}

Totals Extract(const std::string& archive, const std::string& folder, std::ostream& warnings) {
    const tools::fs::path root = folder.empty() ? tools::fs::path(".") : tools::PathFromUtf8(folder);
    std::error_code error;
    if (tools::fs::exists(root, error) && !tools::fs::is_directory(root, error))
        throw lha::Error(lha::ErrorKind::Write, folder + " is a file, not a folder to extract into");
    return Reading(archive, [&](lha::RewindableReader& file) {
        lha::Extraction extraction(file, {lha::NoLeadBytes, '/', true, kNames});
        Folder destination(root);
        Warnings listener(warnings);
        extraction.ExtractTo(destination, listener);
        return Found(extraction);
    });
}

}  // namespace lzh
