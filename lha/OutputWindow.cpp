#include "lha/OutputWindow.h"

namespace lha {

uint8_t* OutputWindow::First() {
    // Not cleared: only bytes already decoded or filled in are ever copied out.
    if (!windows_) windows_.reset(new uint8_t[2 * kWindow]);
    return windows_.get() + kHistory;
}

}  // namespace lha
