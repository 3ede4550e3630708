// Process and console natives: writing without a line break, reading lines,
// the command line, the environment, exiting, and the working directory,
// process identifier, clock and sleeping. None of them raises an error.
#include <cstdint>

#include "builtins/builtin.h"
#include "driver/interp.h"
#include "platform/platform.h"
#include "runtime/number.h"
#include "runtime/output.h"
#include "runtime/render.h"

namespace {

constexpr int LINE_BUFFER = 4096;

// Same buffer as prn, so the two interleave in program order.
Value builtin_sys_write_stdout(Value* args, int32_t) {
    TextBuilder text;
    render_value(text, args[0]);
    if (text.size > 0) output_write(text.data, static_cast<size_t>(text.size));
    return NIL_VALUE;
}

// At most 4095 bytes per call; every byte read is kept (a zero byte does not
// cut the line) and one trailing line feed is removed. Standard output is
// flushed first so that a prompt shows before the wait.
Value builtin_sys_read_line(Value*, int32_t) {
    output_flush();
    char line[LINE_BUFFER];
    size_t length = platform_read_line(line, sizeof line);
    if (length > 0 && line[length - 1] == '\n') length--;
    if (length == 0) return empty_str();
    return make_str(line, static_cast<int32_t>(length));
}

// The very list of the command line, so changes to it persist; a fresh
// empty list when there is none (the compile command).
Value builtin_sys_args(Value*, int32_t) { return is_list(interp.args) ? interp.args : make_list(); }

Value builtin_sys_getenv(Value* args, int32_t) {
    if (!is_str(args[0])) return NIL_VALUE;
    CString name(as_str(args[0]));
    const char* value = platform_getenv(name.c_str());
    return value ? make_str_cstr(value) : NIL_VALUE;
}

Value builtin_sys_exit(Value* args, int32_t) {
    int32_t status = is_num(args[0]) ? num_to_int32(as_num(args[0])) : 0;
    output_flush();
    platform_exit(status);
}

// "" when the working directory cannot be told or needs more than 4095 bytes.
Value builtin_sys_getcwd(Value*, int32_t) {
    char cwd[LINE_BUFFER];
    if (!platform_getcwd(cwd, sizeof cwd)) return empty_str();
    return make_str_cstr(cwd);
}

Value builtin_sys_getpid(Value*, int32_t) { return make_num(platform_getpid()); }

Value builtin_sys_time_ms(Value*, int32_t) {
    return make_num(static_cast<double>(platform_time_100ns_since_1601() / 10000));
}

// Durations below 1 ms (negative ones and NaN included) do not pause; the
// longest pause is 4294967294 ms, which larger durations are cut to.
Value builtin_sys_sleep_ms(Value* args, int32_t) {
    if (!is_num(args[0])) return NIL_VALUE;
    double ms = as_num(args[0]);
    if (!(ms >= 1.0)) return NIL_VALUE;
    constexpr double LONGEST = 4294967294.0;
    platform_sleep_ms(static_cast<uint32_t>(ms < LONGEST ? ms : LONGEST));
    return NIL_VALUE;
}

const BuiltinEntry ENTRIES[] = {
    {"__sys_write_stdout", COUNT_AT_LEAST, 1, builtin_sys_write_stdout},
    {"__sys_read_line", COUNT_EXACTLY, 0, builtin_sys_read_line},
    {"__sys_args", COUNT_ANY, 0, builtin_sys_args},
    {"__sys_getenv", COUNT_EXACTLY, 1, builtin_sys_getenv},
    {"__sys_exit", COUNT_AT_LEAST, 1, builtin_sys_exit},
    {"__sys_getcwd", COUNT_ANY, 0, builtin_sys_getcwd},
    {"__sys_getpid", COUNT_ANY, 0, builtin_sys_getpid},
    {"__sys_time_ms", COUNT_ANY, 0, builtin_sys_time_ms},
    {"__sys_sleep_ms", COUNT_EXACTLY, 1, builtin_sys_sleep_ms},
};

}  // namespace

const BuiltinFamily PROCESS_BUILTINS = BUILTIN_FAMILY(ENTRIES);
