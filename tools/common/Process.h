#pragma once
// What a tool gets from its process, the same on Linux and Windows: its
// arguments and texts as UTF-8, and the folder of its own program.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The arguments after the program name, as UTF-8 (on Windows taken from the
// wide command line, so that any name survives).
std::vector<std::string> Arguments(int argc, char** argv);

// Writes UTF-8 text to stdout or stderr; a Windows console gets it as such.
void Print(std::FILE* stream, const std::string& utf8);

// What every tool answers alike: "--help" prints `usage` on stdout and
// "--version" the tool's name and version, both with exit status 0. Gives
// that status when `arguments` ask for either, nothing otherwise.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& arguments, const std::string& tool,
                                       const std::string& usage);

// The folder that holds the running program.
std::filesystem::path ProgramFolder();

}  // namespace tools
