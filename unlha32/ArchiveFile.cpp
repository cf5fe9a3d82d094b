#include "unlha32/ArchiveFile.h"

#include "lha/Error.h"

namespace unlha32 {

namespace {

// The failure of an operation on `path`, with the system's code for it; a
// write that stopped short without one has filled the disk.
lha::Error Failed(lha::ErrorKind kind, const std::string& path, DWORD code = GetLastError()) {
    return lha::Error(kind, path + " (system error " + std::to_string(code) + ")", path, code);
}

FILETIME FromTicks(uint64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The file time of a member's time; false when the header has none.
bool ToFileTime(const lha::MemberTime& chosen, FILETIME& time) {
    switch (chosen.kind) {
    case lha::MemberTime::Kind::Utc:
        time = FromTicks(static_cast<uint64_t>(chosen.utc));
        return chosen.utc >= 0;
    case lha::MemberTime::Kind::DosLocal: {
        FILETIME local;
        return DosDateTimeToFileTime(HIWORD(chosen.dos), LOWORD(chosen.dos), &local) &&
               LocalFileTimeToFileTime(&local, &time);
    }
    case lha::MemberTime::Kind::None: break;
    }
    return false;
}

}  // namespace

FileReader::FileReader(const std::string& path)
    : path_(path),
      file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    if (!file_) throw Failed(lha::ErrorKind::Read, path);
}

size_t FileReader::Read(uint8_t* buffer, size_t size) {
    DWORD got = 0;
    if (!ReadFile(file_.Get(), buffer, static_cast<DWORD>(size), &got, nullptr))
        throw Failed(lha::ErrorKind::Read, path_);
    return got;
}

uint64_t FileReader::Skip(uint64_t count) {
    LARGE_INTEGER here{}, size{}, zero{};
    if (!SetFilePointerEx(file_.Get(), zero, &here, FILE_CURRENT) || !GetFileSizeEx(file_.Get(), &size))
        throw Failed(lha::ErrorKind::Read, path_);
    uint64_t left = static_cast<uint64_t>(size.QuadPart - here.QuadPart);
    uint64_t skipped = count < left ? count : left;
    LARGE_INTEGER move;
    move.QuadPart = static_cast<LONGLONG>(skipped);
    SetFilePointerEx(file_.Get(), move, nullptr, FILE_CURRENT);
    return skipped;
}

void FileReader::Rewind() {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file_.Get(), zero, nullptr, FILE_BEGIN)) throw Failed(lha::ErrorKind::Read, path_);
}

FileWriter::FileWriter(const std::string& path) : path_(path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    file_.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) throw Failed(lha::ErrorKind::Write, path);
}

void FileWriter::Write(const uint8_t* data, size_t size) {
    DWORD done = 0;
    if (!WriteFile(file_.Get(), data, static_cast<DWORD>(size), &done, nullptr))
        throw Failed(lha::ErrorKind::Write, path_);
    if (done != size) throw Failed(lha::ErrorKind::Write, path_, ERROR_DISK_FULL);
}

void FileWriter::Finish(const lha::MemberTime& chosen) {
    FILETIME lastWrite;
    if (ToFileTime(chosen, lastWrite)) SetFileTime(file_.Get(), nullptr, nullptr, &lastWrite);
    if (!CloseHandle(file_.Release())) throw Failed(lha::ErrorKind::Write, path_);
}

void FileWriter::Discard() noexcept {
    file_.Reset();
    DeleteFileA(path_.c_str());
}

}  // namespace unlha32
