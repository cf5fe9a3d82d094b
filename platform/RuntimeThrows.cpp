// How the standard library's containers and strings raise their errors in the
// player's programs. The runtime's own versions of these functions live in one
// part of it together with every other error it can raise; taking that part
// brings the copy-on-write string (kept whole by its unwind tables) and a
// random device with it: some 55 KB in each program. These definitions take
// precedence at link time. Allocation failures raise the standard's own
// types; the other faults (a null string, a size past max_size(), an index
// out of range) raise Fault, a std::exception whose what() is the library's
// text (for the out-of-range message with its numbers left unfilled), which
// the error box shows as before.
#include <exception>
#include <new>

namespace {

class Fault : public std::exception {
public:
    explicit Fault(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;  // the library's message, a string literal
};

}  // namespace

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_logic_error(const char* text) { throw Fault(text); }
void __throw_length_error(const char* text) { throw Fault(text); }
void __throw_out_of_range(const char* text) { throw Fault(text); }
void __throw_out_of_range_fmt(const char* format, ...) { throw Fault(format); }
void __throw_invalid_argument(const char* text) { throw Fault(text); }
}  // namespace std
