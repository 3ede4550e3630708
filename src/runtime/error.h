// Script errors: raised by script_raise, caught by the innermost `try` or
// `try_call` (try_invoke). The recovery point is a C++ exception, thrown
// only while a `try` is active; without one the error is reported and the
// process ends.
#pragma once

#include <cstdint>

#include "runtime/value.h"

// What travels from script_raise to try_invoke: the message, a heap copy
// owned by the exception.
struct ScriptError {
    char* message;
};

// Never returns: throws to the innermost `try`, or writes "error: %s\n" and
// exits with status 1.
[[noreturn]] void script_raise(const char* message);
[[noreturn]] void script_raise_value(Value rendered);

// The common work of `try` and `try_call`: an obj {val, err}.
Value try_invoke(Value* args, int32_t count);

// How many `try` activations are running.
extern int32_t recovery_depth;
