#pragma once
// A writer that passes data on from a second thread, so that checking and
// writing one chunk overlaps decoding the next. It copies nothing: Write hands
// the caller's data to the thread, which reads it in place, and returns once
// the thread is done with the data of the previous Write. The thread lives as
// long as the object and can serve one target after another.

#include "lha/ByteIo.h"
#include "lha/WorkerThread.h"

#include <exception>

namespace lha {

class BackgroundWriter : public ByteWriter {
public:
    // Where the following data goes; the previous target must be finished.
    void Start(ByteWriter& target);
    // The caller leaves `data` unchanged until the next Write or Finish returns.
    void Write(const uint8_t* data, size_t size) override;
    // Waits until the target has all the data; raises what the target raised.
    // Once the target failed, further data is dropped until Finish.
    void Finish();

private:
    // Waits for the write before; true when the target has not failed.
    bool Settle();

    ByteWriter* target_ = nullptr;
    const uint8_t* handed_ = nullptr;  // the data of the write in the thread's hands
    size_t handedSize_ = 0;
    std::exception_ptr error_;  // what the target raised, kept until Finish
    WorkerThread worker_;
};

}  // namespace lha
