#pragma once
// Errors of the codec. Each carries the message that names what is wrong and a
// kind, so that a front end can map it to its own status codes.

#include <exception>
#include <string>
#include <utility>

namespace lha {

// An exception that carries its message text: the base of the codec's errors
// and of those of the programs built on it. Not std::runtime_error or
// std::logic_error: they keep their text in the C++ runtime's copy-on-write
// string, and a program that raises either carries that string's whole code
// (some 52 KB of the player's UNLHA32.DLL).
class TextError : public std::exception {
public:
    explicit TextError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A rule of a class broken by its caller or by the class itself: a fault of
// the program, not of its input.
class ProgramFault : public TextError {
public:
    using TextError::TextError;
};

enum class ErrorKind {
    NotAnArchive,       // the data does not start with an LHA header
    BadHeader,          // a header is truncated, inconsistent or fails its checksum
    BadData,            // compressed data that cannot be decoded
    CrcMismatch,        // decoded data whose CRC-16 differs from the header's
    UnsupportedMethod,  // a method this codec does not decode
    UnsafeName,         // a member path that would leave the destination folder
    Read,               // the archive could not be read
    Write,              // the output could not be written
};

// Besides its message, an error keeps its parts apart, for a front end that
// words its messages itself: the member and the file concerned, and the
// system's code of a failed file operation.
class Error : public TextError {
public:
    Error(ErrorKind kind, const std::string& message) : TextError(message), kind_(kind) {}
    // A failed operation on `file`, with the system's error code (0: none).
    Error(ErrorKind kind, const std::string& message, const std::string& file, unsigned long systemCode)
        : TextError(message), kind_(kind), file_(file), systemCode_(systemCode) {}
    ErrorKind Kind() const noexcept { return kind_; }
    const std::string& Member() const noexcept { return member_; }
    const std::string& File() const noexcept { return file_; }
    unsigned long SystemCode() const noexcept { return systemCode_; }

    // The same error about `member`, whose name goes in front of the message.
    Error AboutMember(const std::string& member) const {
        Error named(kind_, member + ": " + what(), file_, systemCode_);
        named.member_ = member;
        return named;
    }

private:
    ErrorKind kind_;
    std::string member_;
    std::string file_;
    unsigned long systemCode_ = 0;
};

// Runs `step`; an error it raises comes out about the member named by
// `memberName()`. The name is made only then.
template <typename Step, typename MemberName>
void NamingMember(MemberName&& memberName, Step&& step) {
    try {
        step();
    } catch (const Error& error) {
        throw error.AboutMember(memberName());
    }
}

}  // namespace lha
