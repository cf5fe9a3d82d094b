#include "tools/common/Command.h"

#ifdef _WIN32

namespace tools {

void RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>&) {
    throw ProgramUnavailable("the Windows build runs no " + arguments.at(0) + "; use the Linux build for this");
}

}  // namespace tools

#else

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tools {

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : changes) replaced |= name(change) == name(text);
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What a failing program said is its last lines: enough to see why.
std::string Tail(const std::string& output) {
    constexpr size_t kShown = 600;
    std::string text = output.size() > kShown ? "..." + output.substr(output.size() - kShown) : output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

void RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    const std::string& program = arguments.at(0);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot run " + program + ": " + std::strerror(errno));
    Descriptor reading(ends[0]), writing(ends[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.Get(), writing.Get(), 1);
    posix_spawn_file_actions_adddup2(actions.Get(), writing.Get(), 2);
    std::vector<std::string> argumentTexts = arguments, environmentTexts = Environment(environment);
    std::vector<char*> argv = Pointers(argumentTexts), envp = Pointers(environmentTexts);
    pid_t child;
    int failure = posix_spawnp(&child, program.c_str(), actions.Get(), nullptr, argv.data(), envp.data());
    if (failure != 0) throw ProgramUnavailable("cannot run " + program + ": " + std::strerror(failure));
    writing.Close();

    std::string output;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(reading.Get(), buffer, sizeof buffer);
        if (got > 0) output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::string how = WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                                        : "was stopped by signal " + std::to_string(WTERMSIG(status));
    throw std::runtime_error(program + " " + how + (output.empty() ? "" : ": " + Tail(output)));
}

}  // namespace tools

#endif
