#pragma once
// What Unlha returns, and the failures that carry a code of their own.

#include "lha/Error.h"

#include <string>

namespace unlha32 {

enum ResultCode : int {
    kSuccess = 0,
    kCannotOpenArchive = 1,
    kNotAnArchive = 2,
    kDamagedArchive = 3,
    kCrcError = 4,
    kUnsafeName = 5,
    kCannotWrite = 6,
    kCancelled = 7,
    kBadCommand = 8,
    kUnsupportedMethod = 9,
};

// A failure with its result code and its detail, a name or an argument (in
// the system code page); the words around it come from the string table.
class Failure : public lha::TextError {
public:
    Failure(ResultCode code, const std::string& detail) : TextError(detail), code_(code) {}
    ResultCode Code() const noexcept { return code_; }

private:
    ResultCode code_;
};

ResultCode CodeOf(lha::ErrorKind kind);

}  // namespace unlha32
