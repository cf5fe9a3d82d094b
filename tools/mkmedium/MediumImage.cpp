#include "tools/mkmedium/MediumImage.h"

#include "tools/common/Command.h"
#include "tools/common/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace mkmedium {

namespace {

namespace fs = std::filesystem;
using tools::Utf8;

// Names and labels pass to the programs as UTF-8, whatever the caller's locale.
const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};

// mtools takes the time of the label's entry from here.
std::vector<std::string> MadeAt(int64_t made) {
    std::vector<std::string> environment = kUtf8;
    environment.push_back("SOURCE_DATE_EPOCH=" + std::to_string(made));
    return environment;
}

// The serial number that tells disks apart, from the label and the time, as
// a formatter takes it from the moment of formatting.
std::string SerialNumber(const std::string& label, int64_t made) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : label) hash = (hash ^ c) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash ^ static_cast<uint32_t>(made)));
    return text;
}

// "YYYYMMDDhhmmss00" in UTC, as xorriso takes the volume's times.
std::string VolumeTime(int64_t made) {
    std::time_t time = static_cast<std::time_t>(std::max<int64_t>(made, 0));
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S00", std::gmtime(&time));
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A relative path gets "./" in front, so that no program takes it for an option.
std::string Argument(const fs::path& path) { return Utf8(path.is_absolute() ? path : "." / path); }

}  // namespace

std::string FloppyImageName(int disk) { return "disk" + std::to_string(disk) + ".img"; }

std::string CdImageName(const std::string& projectName) { return projectName + ".iso"; }

bool FitsCdImage(const std::string& fileName) {
    // Joliet names are UTF-16: a character beyond the first 65,536 takes two units.
    constexpr size_t kJolietUnits = 103;
    size_t units = 0;
    for (unsigned char c : fileName) units += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
    return units <= kJolietUnits;
}

std::string FloppyLabel(const std::string& projectName, int disk) {
    const std::string number = ' ' + std::to_string(disk);
    std::string name;
    for (unsigned char c : projectName)
        if (std::isalnum(c) && c < 0x80) name += static_cast<char>(std::toupper(c));
        else if (std::string_view(" !#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos) name += c;
    name = Trimmed(Trimmed(name).substr(0, 11 - number.size()));
    return (name.empty() ? "DISK" : name) + number;
}

std::string CdLabel(const std::string& title) {
    constexpr size_t kCharacters = 16, kBytes = 32;
    size_t end = 0;
    for (size_t characters = 0; end < title.size() && characters < kCharacters; ++characters) {
        // A UTF-8 character goes on over its continuation bytes.
        size_t next = end + 1;
        while (next < title.size() && (static_cast<unsigned char>(title[next]) & 0xC0) == 0x80) ++next;
        if (next > kBytes) break;
        end = next;
    }
    return Trimmed(title.substr(0, end));
}

void WriteFloppyImage(const fs::path& folder, const std::vector<std::string>& files, const MediumKind& kind,
                      const std::string& label, int64_t made, const fs::path& image) {
    tools::RunProgram({"mformat", "-C", "-i", Argument(image), "-f", std::to_string(kind.kilobytes), "-v", label, "-N",
                       SerialNumber(label, made), "::"},
                      MadeAt(made));
    // -m keeps each file's time, -Q stops at the first failure.
    std::vector<std::string> copy = {"mcopy", "-i", Argument(image), "-m", "-Q"};
    for (const std::string& file : files) copy.push_back(Argument(folder / tools::PathFromUtf8(file)));
    copy.push_back("::/");
    tools::RunProgram(copy, MadeAt(made));
}

void WriteCdImage(const fs::path& folder, const std::string& label, int64_t made, const fs::path& image) {
    // Joliet names are what Windows shows; Rock Ridge would add Unix owners
    // and permissions that mean nothing to the setup.
    tools::RunProgram({"xorriso", "-no_rc", "-report_about", "SORRY", "-local_charset", "UTF-8", "-outdev",
                       Argument(image), "-joliet", "on", "-compliance", "joliet_long_names", "-rockridge", "off",
                       "-volid", label, "-volume_date", "uuid",
                       VolumeTime(made), "-map", Argument(folder), "/", "-commit"},
                      kUtf8);
}

void ReadFloppyImage(const fs::path& image, const fs::path& folder) {
    tools::RunProgram({"mcopy", "-i", Argument(image), "-s", "-m", "-n", "-Q", "::/*", Argument(folder)}, kUtf8);
}

void ReadCdImage(const fs::path& image, const fs::path& folder) {
    tools::RunProgram({"xorriso", "-no_rc", "-report_about", "SORRY", "-local_charset", "UTF-8", "-osirrox", "on",
                       "-indev", Argument(image), "-extract", "/", Argument(folder)},
                      kUtf8);
}

}  // namespace mkmedium
