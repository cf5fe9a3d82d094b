// What the C runtime's start-up does to data that a program takes from a DLL
// without the import marker: the linker lists such places, and the runtime's
// relocator fixes them up before main. The player's programs import only
// functions and link the C++ runtime statically, so that list is empty and
// the relocator, with its section lookup and its messages to a console that
// these programs do not have (some 3 KB in each program), has nothing to do.
// This definition takes its place at link time; should a program ever need
// such a fix-up, it ends at once rather than run with wrong addresses.
#include <cstdlib>

// Bounds of the list, set by the linker.
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST__;
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST_END__;

extern "C" void _pei386_runtime_relocator() {
    if (&__RUNTIME_PSEUDO_RELOC_LIST__ != &__RUNTIME_PSEUDO_RELOC_LIST_END__) std::abort();
}
