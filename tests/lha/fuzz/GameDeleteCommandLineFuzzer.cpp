// Any bytes as the command line that gamedelete.exe receives (up to the
// first zero byte, as the system hands it over). The arguments it takes from
// the line lose no byte and gain none: quotes only group, blanks and control
// characters outside quotes only separate. And whatever the install-data
// path, the quiet command line that the setup registers gives it back whole.

#include "tests/lha/fuzz/Fuzz.h"

#include "platform/CommandLine.h"

#include <algorithm>
#include <string>

namespace {

// More arguments than any use of the program has; the first ones are checked.
constexpr size_t kArguments = 64;

// The line's bytes without its quotes and without what separates arguments.
std::string ArgumentBytes(const std::string& line) {
    std::string kept;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        else if (quoted || static_cast<unsigned char>(c) > ' ') kept += c;
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string line = bytes.substr(0, bytes.find('\0'));

    std::string joined;
    size_t count = 0;
    for (; count <= kArguments; ++count) {
        const std::optional<std::string> argument = platform::CommandLineArgument(line.c_str(), count);
        if (!argument) break;
        fuzz::Require(argument->find('"') == std::string::npos, "an argument holds no quote");
        joined += *argument;
    }
    fuzz::Require(!platform::CommandLineArgument(line.c_str(), count + 1) || count > kArguments,
                  "after the last argument there is none");
    const std::string expected = ArgumentBytes(line);
    fuzz::Require(count > kArguments ? expected.starts_with(joined) : expected == joined,
                  "the arguments are the line's bytes less quotes and separators");

    // The setup registers `<uninstaller> /quiet "<install-data path>"`; a path holds no quote.
    std::string path = line;
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    const std::string quiet = "C:\\WINDOWS\\gamedelete.exe /quiet \"" + path + "\"";
    const std::optional<std::string> quietSwitch = platform::CommandLineArgument(quiet.c_str(), 1);
    fuzz::Require(quietSwitch && platform::EqualIgnoringAsciiCase(*quietSwitch, "/QUIET"), "the switch comes first");
    fuzz::Require(platform::CommandLineArgument(quiet.c_str(), 2) == path, "the path comes back whole");
    fuzz::Require(!platform::CommandLineArgument(quiet.c_str(), 3), "nothing follows the path");
    return 0;
}
