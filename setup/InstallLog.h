#pragma once
// The log of an unattended installation: a UTF-8 text file with a byte-order
// mark (so every Notepad shows the Hangul), one line per event, each led by
// the local time. Texts come in the system code page.

#include "platform/Handle.h"

#include <string>

class InstallLog {
public:
    // A log that writes nowhere.
    InstallLog() = default;
    // Creates the file (or cuts an existing one to length 0), which others
    // may read while it grows; raises the platform's file-create error naming it.
    explicit InstallLog(const std::string& path);

    // One event; a text of several lines is indented below its first. A
    // write that fails is not reported: the installation goes on.
    void Line(const std::string& text);

private:
    void Write(const std::string& bytes);

    platform::FileHandle file_;
};
