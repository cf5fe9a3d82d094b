#pragma once
// Reads what the loader needs from a 32-bit Windows program or library (a PE
// image): the functions it imports from each library, the names it exports,
// and the versions of Windows its header claims.

#include <cstdint>
#include <string>
#include <vector>

namespace shipped {

struct Import {
    std::string library;   // as written in the image, e.g. "KERNEL32.dll"
    std::string function;  // "#N" for an import by ordinal
};

class PeImage {
public:
    // Raises std::runtime_error when the file is not a 32-bit PE image.
    explicit PeImage(const std::string& path);

    size_t Size() const { return bytes_.size(); }
    const std::vector<Import>& Imports() const { return imports_; }
    const std::vector<std::string>& Exports() const { return exports_; }
    // major * 100 + minor, e.g. 501 for Windows XP.
    int OsVersion() const { return osVersion_; }
    int SubsystemVersion() const { return subsystemVersion_; }

private:
    uint32_t U16(size_t offset) const;
    uint32_t U32(size_t offset) const;
    // File offset of a relative virtual address.
    size_t Offset(uint32_t rva) const;
    std::string Text(uint32_t rva) const;
    void ReadImports(uint32_t directory);
    void ReadExports(uint32_t directory);

    std::string path_;
    std::vector<uint8_t> bytes_;
    size_t sections_ = 0;  // offset of the section table
    unsigned sectionCount_ = 0;
    int osVersion_ = 0;
    int subsystemVersion_ = 0;
    std::vector<Import> imports_;
    std::vector<std::string> exports_;
};

}  // namespace shipped
