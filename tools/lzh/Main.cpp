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
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lzh [-q] COMMAND ARCHIVE ...\n"
    "  lzh l ARCHIVE            list the members, then their totals\n"
    "  lzh t ARCHIVE            decode every member and check its CRC, writing nothing\n"
    "  lzh x ARCHIVE [FOLDER]   extract into FOLDER (default: the current folder)\n"
    "  lzh a [-m lh5|lh6|lh7] [--best] ARCHIVE FILE_OR_FOLDER...\n"
    "                           make a new archive (default method lh5; names in code page 949;\n"
    "                           --best: smaller, several times slower)\n"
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

// "a" with its options (the method, the effort), then the archive and the inputs.
bool ParseCreate(std::vector<std::string> arguments, std::string& method, lha::Effort& effort,
                 std::vector<std::string>& rest) {
    method = "-lh5-";
    effort = lha::Effort::Default;
    for (;;) {
        if (!arguments.empty() && arguments[0] == "--best") {
            effort = lha::Effort::Best;
            arguments.erase(arguments.begin());
        } else if (arguments.size() >= 2 && arguments[0] == "-m") {
            method = "-" + arguments[1] + "-";
            if (!lha::IsPackingMethod(method)) return false;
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
            std::string method;
            lha::Effort effort;
            std::vector<std::string> rest;
            if (!ParseCreate(line.arguments, method, effort, rest)) return Usage();
            archive = rest.front();
            lzh::Create(archive, method, effort, {rest.begin() + 1, rest.end()});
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
