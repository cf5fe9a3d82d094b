// GCC 12's link-time optimisation gives functions that only clean up on the
// way out (no catch, no throw list) the C language's
// personality routine rather than C++'s: the first function it reads decides
// for the rest. These functions are C++, their tables made by the same
// compiler as every other's, so C++'s routine serves them; this definition
// takes the place of the C one at link time, which keeps its part of the
// runtime (some 1.5 KB in each program) out. Kept ("used") through the
// optimisation, since only its output refers to it.
#include <unwind.h>

extern "C" _Unwind_Reason_Code __gxx_personality_v0(int, _Unwind_Action, _Unwind_Exception_Class, _Unwind_Exception*,
                                                    _Unwind_Context*);

extern "C" [[gnu::used]] _Unwind_Reason_Code __gcc_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exceptionClass,
                                                    _Unwind_Exception* exception, _Unwind_Context* context) {
    return __gxx_personality_v0(version, actions, exceptionClass, exception, context);
}
