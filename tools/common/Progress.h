#pragma once
// A tool's progress through a long piece of work, as one line that rewrites
// itself on a terminal: "packing: 12,345,678 of 50,331,648 bytes (24%)".
// Nothing is written when the stream is not a terminal (a log, a pipe).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tools {

class ProgressLine {
public:
    ProgressLine(std::FILE* stream, std::string action, uint64_t total);
    // Clears the line, so that what is printed next starts on a clean one.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows `done` bytes of the total; redrawn at most a few times a second.
    void Show(uint64_t done);

private:
    void Draw(const std::string& text);

    std::FILE* stream_;
    std::string action_;
    uint64_t total_;
    bool terminal_;
    int percent_ = -1;
    std::chrono::steady_clock::time_point drawn_;
    size_t width_ = 0;
};

// "12,345,678": figures for people.
std::string Thousands(uint64_t value);

}  // namespace tools
