// Archives written by other LHA programs (tests/lha/samples): whatever lhasa
// extracts, lzh extracts to the same files, names compared without regard to
// case, unless it refuses a name for safety; and whatever the archive, lzh
// never writes outside its destination.

#include "tests/lha/Fixtures.h"
#include "tests/lha/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

namespace fs = std::filesystem;

using shell::Quote;

fs::path SampleFolder() { return QELVAR_LHA_SAMPLES; }

// Sample archives by their path below the folder, "lha213/sfx.exe".
std::vector<std::string> SampleNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(SampleFolder())) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find('.') != std::string::npos && name != "COPYING.md" &&
            name != "README.md")
            names.push_back(fs::relative(entry.path(), SampleFolder()).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Files and folders below `root` by lower-case path. Links are left out: lzh
// never creates one, and what lhasa makes of them is not compared.
std::map<std::string, std::vector<uint8_t>> Contents(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> entries;
    for (const auto& [name, content] : fixtures::Snapshot(root))
        if (!fs::is_symlink(root / name)) entries[Lower(name)] = content;
    return entries;
}

bool HasLinks(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_symlink()) return true;
    return false;
}

class Sample : public testing::TestWithParam<std::string> {};

TEST_P(Sample, ExtractsWhatLhasaExtracts) {
    fs::path archive = SampleFolder() / GetParam();
    fs::path work = fixtures::TempFolder("sample");
    fs::path theirs = work / "lhasa";
    fs::path ours = work / "ours" / "dest";
    fs::create_directories(theirs);
    fs::create_directories(ours);
    bool lhasaExtracts = shell::Run("cd " + Quote(theirs) + " && lhasa xq " + Quote(archive)).status == 0;
    shell::Outcome run = shell::Run(std::string(QELVAR_LZH_TOOL) + " x " + Quote(archive) + " " + Quote(ours));

    // Nothing beside the destination, and no link inside it.
    std::vector<fs::path> besides;
    for (const auto& entry : fs::directory_iterator(work / "ours")) besides.push_back(entry.path());
    EXPECT_EQ(besides, std::vector<fs::path>{ours});
    EXPECT_FALSE(HasLinks(ours));

    if (!lhasaExtracts) {
        // a damaged or hostile archive: that nothing escaped is all to check
    } else if (run.status != 0 && run.output.find("unsafe name") != std::string::npos) {
        EXPECT_TRUE(fs::is_empty(ours)) << "a refused name stops the archive before anything is written";
    } else {
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Contents(ours), Contents(theirs));
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(OtherArchivers, Sample, testing::ValuesIn(SampleNames()), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
});

}  // namespace
