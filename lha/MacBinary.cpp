#include "lha/MacBinary.h"

#include <algorithm>
#include <string_view>

namespace lha {

namespace {

constexpr size_t kBlock = 128;
constexpr uint8_t kMacintosh = 'm';

uint32_t Be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

uint64_t Blocks(uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

// The last step of a stored path.
std::string_view FileName(const std::string& path) {
    size_t last = path.find_last_of("/\\\xFF");
    return last == std::string::npos ? std::string_view(path) : std::string_view(path).substr(last + 1);
}

}  // namespace

bool MacBinaryFilter::MayWrap(const Header& header) {
    return header.level >= 1 && header.osId == kMacintosh && header.originalSize >= kBlock &&
           header.originalSize % kBlock == 0;
}

// MacLHA's header: the version and filler bytes zero, the name the member's,
// a modification date, its reserved tail zero, no resource fork, and the data
// fork filling the member to its last block.
bool MacBinaryFilter::Wraps() const {
    const uint8_t* h = start_.data();
    size_t nameLength = h[1];
    if (h[0] != 0 || h[74] != 0 || h[82] != 0 || nameLength == 0 || nameLength > 63) return false;
    if (std::any_of(h + 99, h + kBlock, [](uint8_t byte) { return byte != 0; })) return false;
    if (std::string_view(reinterpret_cast<const char*>(h + 2), nameLength) != FileName(header_.name)) return false;
    if (Be32(h + 95) == 0) return false;
    uint32_t dataLength = Be32(h + 83);
    return Be32(h + 87) == 0 && kBlock + Blocks(dataLength) == header_.originalSize;
}

void MacBinaryFilter::Write(const uint8_t* data, size_t size) {
    if (!judged_) {
        size_t take = std::min(size, kBlock - start_.size());
        start_.insert(start_.end(), data, data + take);
        data += take;
        size -= take;
        if (start_.size() < kBlock) return;
        judged_ = true;
        if (Wraps()) passLeft_ = Be32(start_.data() + 83);
        else out_.Write(start_.data(), start_.size());
    }
    size_t pass = static_cast<size_t>(std::min<uint64_t>(size, passLeft_));
    if (pass) out_.Write(data, pass);
    if (passLeft_ != UINT64_MAX) passLeft_ -= pass;
}

}  // namespace lha
