#pragma once
// Files of the publisher's tools as codec streams, on Linux and Windows alike.
// Paths are std::filesystem paths; texts for people are UTF-8.

#include "lha/ArchiveWriter.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace tools {

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& text);
std::string Utf8(const fs::path& path);

// Modification time in seconds since 1970 (UTC).
int64_t ModificationTime(const fs::path& path);
// Raises lha::Error (Write) naming the file when the time cannot be set.
void SetModificationTime(const fs::path& path, int64_t seconds);

// Closes a C stream as its owner goes.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, CloseFile>;

// Errors are lha::Error (Read, Write) naming the file.
class InputFile : public lha::RewindableReader {
public:
    explicit InputFile(const fs::path& path);

    size_t Read(uint8_t* buffer, size_t size) override;
    uint64_t Skip(uint64_t count) override;
    void Rewind() override;
    uint64_t Size();

private:
    fs::path path_;
    FilePointer file_;
};

// A new file, or one cut to length 0 (also a read-only one, which is made
// writable). Dropped without Close, the file is closed and kept as it is.
class OutputFile : public lha::SeekableWriter {
public:
    explicit OutputFile(const fs::path& path);

    void Write(const uint8_t* data, size_t size) override;
    uint64_t Position() override;
    void Seek(uint64_t position) override;
    // Writes what is buffered and closes; raises when that fails.
    void Close();
    // Closes and removes the file: it is incomplete or damaged.
    void Discard() noexcept;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    FilePointer file_;
};

// Whole small files (texts, programs).
std::string ReadWholeFile(const fs::path& path);
void WriteWholeFile(const fs::path& path, const std::string& bytes);

}  // namespace tools
