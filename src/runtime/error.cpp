// Script errors and the recovery points of `try`.
#include "runtime/error.h"

#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "runtime/container.h"
#include "runtime/memory.h"
#include "runtime/output.h"
#include "runtime/render.h"

// Raises script errors and turns them into results. While the depth counted here is above zero,
// raising throws a ScriptError that try_invoke catches and stores as text under err; at zero the
// message is printed and the process exits.
int32_t recovery_depth = 0;

void script_raise(const char* message) {
    if (recovery_depth > 0) {
        size_t length = strlen(message);
        // The copy must outlive the caller's text: script_raise_value passes the buffer of a local
        // builder, which unwinding frees. try_invoke releases the copy.
        char* copy = static_cast<char*>(heap_alloc_or_die(length + 1));
        memcpy(copy, message, length + 1);
        throw ScriptError{copy};
    }
    TextBuilder text;
    text.append("error: ", 7);
    text.append_cstr(message);
    text.append("\n", 2);  // the terminator comes along
    fatal_exit(text.data, 1);
}

void script_raise_value(Value v) {
    TextBuilder text;
    render_value(text, v);
    text.append_char(0);
    script_raise(text.data);
}

Value try_invoke(Value* args, int32_t count) {
    static const Name* VAL = intern_cstr("val");
    static const Name* ERR = intern_cstr("err");
    Value result = make_obj();
    // A first argument that is no function comes back as val with a nil err; without arguments
    // both are nil.
    if (count < 1 || !is_fn(args[0])) {
        obj_put(result, VAL, count >= 1 ? args[0] : NIL_VALUE);
        obj_put(result, ERR, NIL_VALUE);
        return result;
    }
    recovery_depth++;
    try {
        Value v = call_value(args[0], nullptr, 0);
        recovery_depth--;
        if (is_return_pair(v)) v = as_list(v)->items[1];
        obj_put(result, VAL, v);
        obj_put(result, ERR, NIL_VALUE);
    } catch (ScriptError& e) {
        recovery_depth--;
        obj_put(result, VAL, NIL_VALUE);
        obj_put(result, ERR, make_str_cstr(e.message ? e.message : "error"));
        heap_free(e.message);
    }
    return result;
}
