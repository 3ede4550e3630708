// Stack depth guard: the evaluator, the parser and the renderer recurse on
// the native stack. Each recursive step checks the remaining room, so deep
// nesting ends with a clear fatal message instead of an overflow.
#pragma once

#include <cstddef>
#include <cstdint>

extern uintptr_t stack_limit;  // lowest address the recursion may reach

// Sets the limit for a stack of `stack_size` bytes whose top is near the
// caller's frame, keeping a safety margin below it.
void stack_guard_init(size_t stack_size);

[[noreturn]] void stack_exhausted();

inline void stack_check() {
    char here;
    if (reinterpret_cast<uintptr_t>(&here) < stack_limit) stack_exhausted();
}
