/*
 * Splits the command line into arguments, dropping the program itself, and reads them into a
 * Switches record. Every argument is read even after a bad one, but only the first fault is kept.
 * A value-carrying switch without /quiet or /passive becomes a fault once all arguments are read.
 */
#include "setup/Switches.h"

#include "platform/CommandLine.h"
#include "platform/Strings.h"
#include "resources/StringIds.h"

namespace {

// Only the name is compared ignoring ASCII case; values are kept as written.
bool Is(const std::string& name, std::string_view known) { return platform::EqualIgnoringAsciiCase(name, known); }

void Refuse(Switches& switches, const std::string& argument) {
    // The first fault wins, so the message names the first bad argument.
    if (switches.fault.empty()) switches.fault = platform::FormatResString(IDS_BAD_SWITCH, argument.c_str());
}

void SetOnOff(Switches& switches, std::optional<bool>& option, const std::string& argument, const std::string& value) {
    // Only "0" and "1" are accepted, so "yes" or "01" is refused. A later valid occurrence
    // overwrites an earlier one.
    if (value == "0" || value == "1")
        option = value == "1";
    else
        Refuse(switches, argument);
}

}  // namespace

std::vector<std::string> ProgramArguments(const char* commandLine) {
    std::vector<std::string> arguments;
    // Index 0 is the program's path; the loop ends at the first index with no argument.
    for (std::size_t index = 1;; ++index) {
        std::optional<std::string> argument = platform::CommandLineArgument(commandLine, index);
        if (!argument) return arguments;
        arguments.push_back(*argument);
    }
}

Switches ParseSwitches(const std::vector<std::string>& arguments) {
    Switches switches;
    bool unattendedValues = false;
    for (const std::string& argument : arguments) {
        // A lone "/" or a word without a leading "/" or "-" is refused.
        if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
            Refuse(switches, argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // The name's case does not matter, the value keeps its own.
        const std::string name = argument.substr(1, equals == std::string::npos ? equals : equals - 1);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
        if (hasValue && value.empty()) {
            Refuse(switches, argument);
        } else if (!hasValue && (Is(name, "?") || Is(name, "help"))) {
            switches.help = true;
        } else if (!hasValue && (Is(name, "quiet") || Is(name, "passive"))) {
            const SetupMode mode = Is(name, "quiet") ? SetupMode::Quiet : SetupMode::Passive;
            // Repeating the same mode is accepted. "/quiet /passive" refuses the second switch and
            // keeps Quiet.
            if (switches.mode != SetupMode::Interactive && switches.mode != mode)
                Refuse(switches, argument);
            else
                switches.mode = mode;
        } else if (hasValue && Is(name, "dir")) {
            switches.baseFolder = value;
        } else if (hasValue && Is(name, "log")) {
            switches.logFile = value;
        } else if (hasValue && Is(name, "shortcut")) {
            SetOnOff(switches, switches.registerProgram, argument, value);
        } else if (hasValue && Is(name, "uninstall")) {
            SetOnOff(switches, switches.prepareUninstall, argument, value);
        } else {
            Refuse(switches, argument);
        }
        // Any switch with a value counts, even a refused one.
        unattendedValues = unattendedValues || hasValue;
    }
    if (unattendedValues && switches.mode == SetupMode::Interactive && switches.fault.empty())
        switches.fault = platform::LoadResString(IDS_SWITCH_NEEDS_MODE);
    return switches;
}
