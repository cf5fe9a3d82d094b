#pragma once
// Turns a member's stored path into folder and file names that are safe to
// create below a destination folder. The one place for the name rules of
// every front end.

#include "lha/Header.h"

#include <functional>
#include <string>
#include <vector>

namespace lha {

// Tells whether a byte starts a double-byte character in the names' code page;
// a separator byte that follows one is that character's second byte.
using LeadByteTest = std::function<bool(uint8_t)>;

// No double-byte characters (UTF-8 and single-byte code pages).
bool NoLeadBytes(uint8_t);

// Splits a stored path at '\', '/' and 0xFF. Empty and "." steps are dropped,
// so leading separators are too.
std::vector<std::string> SplitPath(const std::string& path, const LeadByteTest& isLeadByte);

// The stored path for messages and listings: each separator replaced by
// `separator`, each control character by '?', so that a name cannot steer
// the terminal that shows it. In a level 2 header's path ('/' no separator),
// a '/' is shown as it is.
std::string ShownPath(const std::string& path, const LeadByteTest& isLeadByte, char separator,
                      bool slashSeparates = true);

// What extraction does with one member.
struct MemberPlan {
    enum class Kind {
        File,
        Folder,  // with no steps, the destination itself: nothing to make
        Link,    // a symbolic link: never created, whatever it points to
    };
    Kind kind = Kind::File;
    std::vector<std::string> steps;  // the path below the destination
    // The stored path began with a separator (an absolute path, some Macintosh
    // and Windows archivers' way to store the disk's name as the first step)
    // or with an Amiga volume ("Work:"): it is extracted below the destination
    // all the same, the disk's or volume's name as the first folder.
    bool rootDropped = false;
    // Characters that the file system cannot hold were replaced by '_'.
    bool renamed = false;
};

// Which names the file system where members go can hold.
enum class NameRules {
    Posix,    // every byte but '/' and NUL
    Windows,  // neither control characters nor ? * < > " |, nor a dot or blank at the end
};

// Plans a member. A '/' inside a level 2 header's name part, and under the
// Windows rules each character that Windows cannot hold, becomes '_'. Raises
// lha::Error (UnsafeName) for names that stay unsafe wherever they are put: a
// drive, server or stream part (':'), a ".." step or a step that the system
// reads as one, a device name, or a file without a name. A link's own name is
// held to the same rules.
MemberPlan PlanMember(const Header& header, const LeadByteTest& isLeadByte, NameRules rules = NameRules::Windows);

}  // namespace lha
