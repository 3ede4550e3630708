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

// The current stack position, read without forcing a frame.
inline uintptr_t stack_position() {
#if defined(__x86_64__)
    uintptr_t sp;
    asm volatile("mov %%rsp, %0" : "=r"(sp));
    return sp;
#elif defined(__aarch64__)
    uintptr_t sp;
    asm volatile("mov %0, sp" : "=r"(sp));
    return sp;
#else
    char here;
    return reinterpret_cast<uintptr_t>(&here);
#endif
}

inline void stack_check() {
    if (stack_position() < stack_limit) [[unlikely]] stack_exhausted();
}
