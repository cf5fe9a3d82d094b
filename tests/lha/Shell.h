#pragma once
// Runs a command line through the shell for tests of our command-line tools
// and of the independent ones that check them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {

struct Outcome {
    int status;
    std::string output;          // all it wrote: standard output, then standard error
    std::string standardOutput;
    std::string standardError;
};

inline Outcome Run(const std::string& command) {
    Outcome run{-1, {}, {}, {}};
    char errorsPath[] = "/tmp/qelvar-shell-XXXXXX";
    int errorsFile = mkstemp(errorsPath);
    FILE* pipe = popen((command + " 2>" + errorsPath).c_str(), "r");
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.standardOutput.append(buffer, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorsPath, std::ios::binary);
    run.standardError.assign(std::istreambuf_iterator<char>(errors), {});
    run.output = run.standardOutput + run.standardError;
    close(errorsFile);
    unlink(errorsPath);
    return run;
}

inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace shell
