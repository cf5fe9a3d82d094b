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
//
// A program built without exceptions (the uninstaller, which catches none)
// ends at once instead, as it would on an exception that nothing catches; so
// does its operator new when memory runs out, where the runtime's would raise
// std::bad_alloc and bring the exception support back (some 40 KB).
#include <cstdlib>
#include <exception>
#include <new>

namespace {

#if __cpp_exceptions

class Fault : public std::exception {
public:
    explicit Fault(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

private:
    const char* text_;  // the library's message, a string literal
};

[[noreturn]] void RaiseFault(const char* text) { throw Fault(text); }
[[noreturn]] void RaiseBadAlloc() { throw std::bad_alloc(); }
[[noreturn]] void RaiseBadArrayNewLength() { throw std::bad_array_new_length(); }

#else

[[noreturn]] void RaiseFault(const char*) { std::abort(); }
[[noreturn]] void RaiseBadAlloc() { std::abort(); }
[[noreturn]] void RaiseBadArrayNewLength() { std::abort(); }

#endif

}  // namespace

namespace std {
void __throw_bad_alloc() { RaiseBadAlloc(); }
void __throw_bad_array_new_length() { RaiseBadArrayNewLength(); }
void __throw_logic_error(const char* text) { RaiseFault(text); }
void __throw_length_error(const char* text) { RaiseFault(text); }
void __throw_out_of_range(const char* text) { RaiseFault(text); }
void __throw_out_of_range_fmt(const char* format, ...) { RaiseFault(format); }
void __throw_invalid_argument(const char* text) { RaiseFault(text); }
}  // namespace std

#if !__cpp_exceptions
void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    RaiseBadAlloc();
}
#endif
