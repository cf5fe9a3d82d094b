// lzh: lists, tests, extracts and makes LHA archives.
// Exit status 0 only when everything succeeded, 1 on a failure, 2 on a bad
// command line. Results on standard output; warnings and errors on standard
// error.

#include "tools/lzh/Creator.h"
#include "tools/lzh/Extractor.h"

#include "tools/common/Process.h"

#include "lha/ArchiveWriter.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lzh [-q] COMMAND ARCHIVE ...\n"
    "  lzh l ARCHIVE            list the members, then their totals\n"
    "  lzh t ARCHIVE            decode every member and check its CRC, writing nothing\n"
    "  lzh x ARCHIVE [FOLDER]   extract into FOLDER (default: the current folder)\n"
    "  lzh a [-m lh5|lh6|lh7] [--best] [--threads N] ARCHIVE FILE_OR_FOLDER...\n"
    "                           make a new archive (default method lh5; names in code page 949;\n"
    "                           --best: smaller, several times slower; --threads: parts worked on\n"
    "                           at once, 1 to 16, default 5, on as many processors as there are:\n"
    "                           the archive is the same for any N)\n"
    "  -q, --quiet              no summary line after t and x (also as lq, tq, xq)\n"
    "  --help                   this text\n"
    "  --version                the version\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

struct CommandLine {
    std::string command;
    std::vector<std::string> arguments;  // after the command
    bool quiet = false;
};

// Takes the quiet switch from anywhere and a "q" after the command letter,
// as the peers' users write "lha xq".
CommandLine Parse(const std::vector<std::string>& words) {
    CommandLine line;
    for (const std::string& word : words) {
        if (word == "-q" || word == "--quiet") line.quiet = true;
        else if (line.command.empty()) line.command = word;
        else line.arguments.push_back(word);
    }
    if (line.command.size() == 2 && line.command[1] == 'q' && line.command[0] != 'a') {
        line.command.pop_back();
        line.quiet = true;
    }
    return line;
}

struct CreateOptions {
    std::string method = "-lh5-";
    lha::Effort effort = lha::Effort::Default;
    size_t places = lha::LzhEncoder::kDefaultPlaces;
};

// A whole number from `low` to `high`, written in decimal digits only.
std::optional<size_t> Number(const std::string& text, size_t low, size_t high) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    const size_t number = std::stoul(text);
    if (number < low || number > high) return {};
    return number;
}

// "a" with its options (the method, the effort, the threads), then the archive and the inputs.
bool ParseCreate(std::vector<std::string> arguments, CreateOptions& options, std::vector<std::string>& rest) {
    for (;;) {
        if (!arguments.empty() && arguments[0] == "--best") {
            options.effort = lha::Effort::Best;
            arguments.erase(arguments.begin());
        } else if (arguments.size() >= 2 && arguments[0] == "--threads") {
            const std::optional<size_t> places = Number(arguments[1], 1, 16);
            if (!places) return false;
            options.places = *places;
            arguments.erase(arguments.begin(), arguments.begin() + 2);
        } else if (arguments.size() >= 2 && arguments[0] == "-m") {
            options.method = "-" + arguments[1] + "-";
            if (!lha::IsPackingMethod(options.method)) return false;
            arguments.erase(arguments.begin(), arguments.begin() + 2);
        } else {
            break;
        }
    }
    rest = arguments;
    return rest.size() >= 2;
}

void Summary(const CommandLine& line, const char* done, const lzh::Totals& totals) {
    if (line.quiet) return;
    std::cout << line.arguments[0] << ": " << totals.members << " files " << done << ", " << totals.bytes
              << " bytes, all CRCs good\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words = tools::Arguments(argc, argv);
    if (auto answered = tools::AnswerHelpOrVersion(words, "lzh", kUsage)) return *answered;
    CommandLine line = Parse(words);
    if (line.arguments.empty()) return Usage();
    std::string archive = line.arguments[0];
    size_t count = line.arguments.size();
    try {
        if (line.command == "a") {
            CreateOptions options;
            std::vector<std::string> rest;
            if (!ParseCreate(line.arguments, options, rest)) return Usage();
            archive = rest.front();
            lzh::Create(archive, options.method, options.effort, options.places, {rest.begin() + 1, rest.end()});
        } else if (line.command == "l" && count == 1) {
            lzh::List(archive, std::cout);
        } else if (line.command == "t" && count == 1) {
            Summary(line, "tested", lzh::Test(archive));
        } else if (line.command == "x" && count <= 2) {
            Summary(line, "extracted", lzh::Extract(archive, count == 2 ? line.arguments[1] : "", std::cerr));
        } else {
            return Usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lzh: %s: %s\n", archive.c_str(), error.what());
        return 1;
    }
    return 0;
}
