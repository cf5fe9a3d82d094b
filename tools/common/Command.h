#pragma once
// Runs a program that the system provides and waits for it, for the work a
// tool hands to well-kept programs rather than doing it itself. The Windows
// build of the tools runs none.

#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

#ifdef _WIN32
constexpr bool kRunsPrograms = false;
#else
constexpr bool kRunsPrograms = true;
#endif

// The program is not installed, or programs are not run in this build.
class ProgramUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs `arguments` (the program, looked up on PATH, and its arguments) with
// `environment` ("NAME=value" entries, added to this process's or replacing
// them) and no input. Raises ProgramUnavailable when it cannot be started,
// std::runtime_error naming it, with the end of what it wrote, when it does
// not end with status 0.
void RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

}  // namespace tools
