// Replays kept inputs through a fuzz target without libFuzzer: the target's
// LLVMFuzzerTestOneInput is linked with this main instead, and every file
// named, or found in a folder named, goes through it once, in name order.
// An input that has not finished after the time bound, or after which the
// process's peak memory lies above the memory bound, ends the replay with
// its name and status 1; a crash or a sanitizer's report ends it with the
// input's name after the report.
// Usage: TARGET [-timeout=SECONDS] [-rss_limit_mb=MB] FILE_OR_FOLDER...

#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    int timeoutSeconds = 25;
    long rssLimitMb = 2048;
    std::vector<fs::path> inputs;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "replay: %s\n", message.c_str());
    std::fflush(stderr);
    _exit(1);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.starts_with("-timeout=")) {
            options.timeoutSeconds = std::atoi(argument.c_str() + 9);
        } else if (argument.starts_with("-rss_limit_mb=")) {
            options.rssLimitMb = std::atol(argument.c_str() + 14);
        } else if (argument.starts_with("-")) {
            Fail("unknown option " + argument);
        } else if (fs::is_directory(argument)) {
            for (const auto& entry : fs::directory_iterator(argument))
                if (entry.is_regular_file()) options.inputs.push_back(entry.path());
        } else if (fs::is_regular_file(argument)) {
            options.inputs.push_back(argument);
        } else {
            Fail("no such file or folder: " + argument);
        }
    }
    std::sort(options.inputs.begin(), options.inputs.end());
    if (options.inputs.empty()) Fail("no inputs to replay");
    return options;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.eof() && !file) Fail("cannot read " + path.string());
    return bytes;
}

// The input being run, for the words that end a crashed replay; written
// with write(), the one way to print from a signal handler.
char currentInput[4096];

void NameCurrentInput() {
    constexpr char kPrefix[] = "replay: the input was ";
    if (write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1) < 0) return;
    if (write(STDERR_FILENO, currentInput, std::strlen(currentInput)) < 0) return;
    if (write(STDERR_FILENO, "\n", 1) < 0) return;
}

extern "C" void NameInputAndDie(int signal) {
    NameCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Sanitizers (AddressSanitizer's handler of bad accesses too) report and
// then call the death callback; an abort (a broken promise, an exception
// nobody catches) and a trap come as signals that they leave alone.
void NameInputOnCrash() {
    __sanitizer_set_death_callback(NameCurrentInput);
    for (int signal : {SIGABRT, SIGILL}) std::signal(signal, NameInputAndDie);
}

long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

// Ends the process when the input being run has taken longer than the bound.
class Watchdog {
public:
    explicit Watchdog(int seconds) : limit_(std::chrono::seconds(seconds)), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void Start(const fs::path& input) {
        std::lock_guard lock(mutex_);
        input_ = input;
        started_ = Clock::now();
        running_ = true;
    }
    void Stop() {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(200));
            if (running_ && Clock::now() - started_ > limit_)
                Fail(input_.string() + ": not finished after " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit_).count()) + " seconds");
        }
    }

    const Clock::duration limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    fs::path input_;
    Clock::time_point started_;
    bool running_ = false;
    bool done_ = false;
    std::thread thread_;  // last: it starts with the members above made
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    NameInputOnCrash();
    {
        Watchdog watchdog(options.timeoutSeconds);
        for (const fs::path& input : options.inputs) {
            const std::vector<uint8_t> bytes = ReadFile(input);
            std::snprintf(currentInput, sizeof currentInput, "%s", input.c_str());
            watchdog.Start(input);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            watchdog.Stop();
            if (PeakRssMb() > options.rssLimitMb)
                Fail(input.string() + ": peak memory " + std::to_string(PeakRssMb()) + " MB, above the bound of " +
                     std::to_string(options.rssLimitMb) + " MB");
        }
    }
    std::printf("replay: %zu inputs, none failed; peak memory %ld MB\n", options.inputs.size(), PeakRssMb());
    return 0;
}
