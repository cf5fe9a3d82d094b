// A member's stored path through the name rules, in single-byte and in
// Shift-JIS reading. The first byte gives the member's kind (bit 0 a
// folder, bit 1 a symbolic link) and the second where the directory part
// ends; the rest is the path. A path that PlanMember accepts must yield
// steps that stay below the destination.

#include "tests/lha/fuzz/Fuzz.h"

#include "lha/MemberPath.h"

#include <algorithm>

namespace {

bool IsControl(uint8_t c) { return c < 0x20 || c == 0x7F; }

void Check(const lha::Header& header, const lha::LeadByteTest& isLeadByte, bool singleByte) {
    const std::string path = header.Path();
    const std::string shown = lha::ShownPath(path, isLeadByte, '/');
    fuzz::Require(shown.size() == path.size(), "a shown path keeps its length");
    if (singleByte)
        fuzz::Require(std::none_of(shown.begin(), shown.end(), [](char c) { return IsControl(c); }),
                      "a shown path holds no control character");
    lha::MemberPlan plan;
    try {
        plan = lha::PlanMember(header, isLeadByte);
    } catch (const lha::Error& error) {
        fuzz::Require(error.Kind() == lha::ErrorKind::UnsafeName, "a refused name is reported as unsafe");
        return;
    }
    fuzz::Require(!plan.steps.empty() || plan.kind == lha::MemberPlan::Kind::Folder, "a file has a name");
    for (const std::string& step : plan.steps) {
        fuzz::Require(step.find_first_not_of(". ") != std::string::npos, "no step climbs out or names its folder");
        fuzz::Require(step.find(':') == std::string::npos, "no step names a drive or a stream");
        if (singleByte)
            fuzz::Require(step.find_first_of("/\\\xFF") == std::string::npos, "no step holds a separator");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    lha::Header header;
    if (data[0] & 1) header.method = "-lhd-";
    else header.method = "-lh5-";
    if (data[0] & 2) header.unixMode = 0xA1FF;
    const std::string path(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = std::min<size_t>(data[1], path.size());
    header.directory = path.substr(0, split);
    header.name = path.substr(split);
    Check(header, lha::NoLeadBytes, true);
    Check(header, fuzz::IsShiftJisLead, false);
    return 0;
}
