#pragma once
// The arguments of a command line as the program receives it: separated by
// characters with codes up to 32; a stretch in double quotes belongs to one
// argument, without the quotes. Argument 0 is the program itself.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Argument `index` of `commandLine`; empty when the line has fewer arguments.
std::optional<std::string> CommandLineArgument(const char* commandLine, std::size_t index);

// Switch names, key names and drive letters are ASCII, and their case does not
// matter. Byte by byte: a byte of a double-byte character never matches an
// ASCII pattern after an earlier byte matched.
char LowerAscii(char c);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
