// What the player's programs do when an exception escapes everything: end at
// once. The C++ runtime's own handler names the exception's type on a console
// that these programs do not have, and brings a symbol demangler with it:
// some 75 KB in each program, since the linker keeps every function of a part
// of the runtime that it takes (the unwind tables refer to them all). This
// definition takes the handler's place at link time.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
