#pragma once
// The setup program's command line: without arguments it asks a person; the
// switches (case-insensitive, starting with "/" or "-", in any order) let it
// install unattended.

#include <optional>
#include <string>
#include <vector>

enum class SetupMode {
    Interactive,  // the start dialog, disk prompts and boxes
    Passive,      // the background and the progress windows; nothing asked, no box
    Quiet,        // no window at all
};

struct Switches {
    SetupMode mode = SetupMode::Interactive;
    bool help = false;                         // /? or /help
    std::optional<std::string> baseFolder;     // /dir=FOLDER
    std::optional<bool> registerProgram;       // /shortcut=0|1
    std::optional<bool> prepareUninstall;      // /uninstall=0|1
    std::optional<std::string> logFile;        // /log=FILE
    // What is wrong with the first switch that is unknown, malformed or out
    // of place; empty when every switch is good.
    std::string fault;
};

// The program's arguments, without the program itself.
std::vector<std::string> ProgramArguments(const char* commandLine);

// The switches of `arguments`. /dir, /shortcut, /uninstall and /log belong to
// the unattended modes and need /quiet or /passive; the two modes exclude
// each other. A bad switch does not stop the reading, so that the mode is
// known all the same.
Switches ParseSwitches(const std::vector<std::string>& arguments);
