// Any bytes as the command line that UNLHA32.DLL's Unlha receives. A line
// is either refused as a bad command or gives an action and an archive.

#include "tests/lha/fuzz/Fuzz.h"

#include "unlha32/CommandLine.h"
#include "unlha32/ResultCode.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::vector<bool> quoted;
    const std::vector<std::string> arguments = unlha32::SplitArguments(line, &quoted);
    fuzz::Require(quoted.size() == arguments.size(), "every argument tells whether it was quoted");
    for (size_t i = 0; i < arguments.size(); ++i)
        fuzz::Require(quoted[i] || (!arguments[i].empty() && arguments[i].find_first_of(" \t\r\n") == std::string::npos),
                      "an argument without quotes is a run of non-blank bytes");
    try {
        const unlha32::Command command = unlha32::ParseCommand(line);
        fuzz::Require(command.action == 'x' || command.action == 't' || command.action == 'l', "a known action");
        fuzz::Require(!command.archive.empty(), "an archive is named");
    } catch (const unlha32::Failure& failure) {
        fuzz::Require(failure.Code() == unlha32::kBadCommand, "a refused line is a bad command");
    }
    return 0;
}
