// Stack depth guard.
#include "runtime/stack.h"

#include "runtime/output.h"

uintptr_t stack_limit = 0;

namespace {
constexpr size_t SAFETY_MARGIN = 512 * 1024;  // room for a builtin or the libc below the last check
}

void stack_guard_init(size_t stack_size) {
    char here;
    size_t usable = stack_size > 2 * SAFETY_MARGIN ? stack_size - SAFETY_MARGIN : stack_size / 2;
    uintptr_t top = reinterpret_cast<uintptr_t>(&here);
    stack_limit = top > usable ? top - usable : 0;
}

void stack_exhausted() { fatal_exit("ovarn-min: stack overflow: nesting or recursion too deep\n", 1); }
