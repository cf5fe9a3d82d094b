#include "lha/OutputWindow.h"

namespace lha {

uint8_t* OutputWindow::First() {
    // Not cleared: only bytes already decoded or filled in are ever copied out.
    if (!windows_) windows_.reset(new uint8_t[2 * kWindow]);
    return windows_.get() + kHistory;
}

void OutputWindow::MatchPastEnd(const BitReader& bits) {
    bits.Finish();  // a stream that ended early went on in the zero bits after it
    throw Error(ErrorKind::BadData, "a match runs past the end of the member");
}

}  // namespace lha
