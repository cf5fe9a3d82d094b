#include "tests/shipped/PeImage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace shipped {

namespace {
constexpr uint32_t kPe32Magic = 0x10B;
constexpr uint32_t kOrdinalFlag = 0x80000000u;
}  // namespace

PeImage::PeImage(const std::string& path) : path_(path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());

    if (U16(0) != 0x5A4D) throw std::runtime_error(path + ": no MZ header");
    const size_t pe = U32(0x3C);
    if (U32(pe) != 0x00004550) throw std::runtime_error(path + ": no PE signature");
    const size_t coff = pe + 4;
    sectionCount_ = U16(coff + 2);
    const size_t optional = coff + 20;
    sections_ = optional + U16(coff + 16);
    if (U16(optional) != kPe32Magic) throw std::runtime_error(path + ": not a 32-bit image");
    osVersion_ = static_cast<int>(U16(optional + 40) * 100 + U16(optional + 42));
    subsystemVersion_ = static_cast<int>(U16(optional + 48) * 100 + U16(optional + 50));
    const size_t directories = optional + 96;
    const uint32_t directoryCount = U32(optional + 92);
    if (directoryCount > 0 && U32(directories)) ReadExports(U32(directories));
    if (directoryCount > 1 && U32(directories + 8)) ReadImports(U32(directories + 8));
}

uint32_t PeImage::U16(size_t offset) const {
    if (offset + 2 > bytes_.size()) throw std::runtime_error(path_ + ": truncated");
    return bytes_[offset] | bytes_[offset + 1] << 8;
}

uint32_t PeImage::U32(size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }

size_t PeImage::Offset(uint32_t rva) const {
    for (unsigned i = 0; i < sectionCount_; ++i) {
        const size_t section = sections_ + i * 40;
        const uint32_t start = U32(section + 12);
        const uint32_t size = std::max(U32(section + 8), U32(section + 16));
        if (rva >= start && rva < start + size) return U32(section + 20) + (rva - start);
    }
    throw std::runtime_error(path_ + ": address outside every section");
}

std::string PeImage::Text(uint32_t rva) const {
    std::string text;
    for (size_t at = Offset(rva); at < bytes_.size() && bytes_[at]; ++at) text += static_cast<char>(bytes_[at]);
    return text;
}

void PeImage::ReadImports(uint32_t directory) {
    // One 20-byte descriptor per library, ended by one of zeros.
    for (size_t descriptor = Offset(directory);; descriptor += 20) {
        const uint32_t names = U32(descriptor);  // the lookup table; the address table when absent
        const uint32_t library = U32(descriptor + 12);
        const uint32_t addresses = U32(descriptor + 16);
        if (!library) break;
        const std::string libraryName = Text(library);
        for (size_t entry = Offset(names ? names : addresses);; entry += 4) {
            const uint32_t value = U32(entry);
            if (!value) break;
            if (value & kOrdinalFlag)
                imports_.push_back({libraryName, "#" + std::to_string(value & 0xFFFF)});
            else
                imports_.push_back({libraryName, Text(value + 2)});  // after the 2-byte hint
        }
    }
}

void PeImage::ReadExports(uint32_t directory) {
    const size_t table = Offset(directory);
    const uint32_t count = U32(table + 24);
    const uint32_t names = U32(table + 32);
    for (uint32_t i = 0; i < count; ++i) exports_.push_back(Text(U32(Offset(names) + i * 4)));
}

}  // namespace shipped
