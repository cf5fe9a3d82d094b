#include "tools/common/Progress.h"

#include "tools/common/Process.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tools {

namespace {

constexpr std::chrono::milliseconds kRedrawPause(200);

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, std::string action, uint64_t total)
    : stream_(stream), action_(std::move(action)), total_(total), terminal_(isatty(fileno(stream)) != 0) {}

ProgressLine::~ProgressLine() {
    if (width_ > 0) Print(stream_, '\r' + std::string(width_, ' ') + '\r');
}

void ProgressLine::Show(uint64_t done) {
    if (!terminal_) return;
    const int percent = total_ == 0 ? 100 : static_cast<int>(std::min<uint64_t>(done, total_) * 100 / total_);
    const auto now = std::chrono::steady_clock::now();
    if (percent == percent_ && now - drawn_ < kRedrawPause) return;
    percent_ = percent;
    drawn_ = now;
    Draw(action_ + ": " + Thousands(done) + " of " + Thousands(total_) + " bytes (" + std::to_string(percent) + "%)");
}

void ProgressLine::Draw(const std::string& text) {
    // Pads over what a longer line before it left.
    std::string line = text;
    line.insert(0, 1, '\r');
    if (text.size() < width_) line += std::string(width_ - text.size(), ' ');
    width_ = std::max(width_, text.size());
    Print(stream_, line);
}

std::string Thousands(uint64_t value) {
    std::string digits = std::to_string(value), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace tools
