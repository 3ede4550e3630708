// Natives and hooks of a fuller runtime that the seed answers without doing
// anything: spawning and channels report that they are unsupported, the
// reserved native families answer nil, the checking and schema hooks hand
// their first argument back, and the tracing and memory hooks answer nil.
// Every entry accepts any count.
#include <cstdint>

#include "builtins/builtin.h"
#include "runtime/container.h"

namespace {

// A fresh object on every call, so a caller may keep or change it.
Value error_record(const char* message) {
    Value record = make_obj();
    obj_put_cstr(record, "err", make_str_cstr(message));
    return record;
}

Value builtin_sys_spawn(Value*, int32_t) { return error_record("spawn: not supported in seed"); }

Value builtin_sys_chan_recv(Value*, int32_t) { return error_record("chan: not supported in seed"); }

Value builtin_inert(Value*, int32_t) { return NIL_VALUE; }

// The very first argument, unchecked and unchanged.
Value builtin_pass_through(Value* args, int32_t count) { return count > 0 ? args[0] : NIL_VALUE; }

const BuiltinEntry UNSUPPORTED_ENTRIES[] = {
    {"__sys_spawn", COUNT_ANY, 0, builtin_sys_spawn},
    {"__sys_wait", COUNT_ANY, 0, builtin_inert},
    {"__sys_chan_new", COUNT_ANY, 0, builtin_inert},
    {"__sys_chan_send", COUNT_ANY, 0, builtin_inert},
    {"__sys_chan_recv", COUNT_ANY, 0, builtin_sys_chan_recv},
    {"__sys_chan_close", COUNT_ANY, 0, builtin_inert},
};

// The seed never frees values, so the memory hooks have nothing to run,
// report or tune.
const BuiltinEntry HOOK_ENTRIES[] = {
    {"hy_assert", COUNT_ANY, 0, builtin_pass_through},
    {"hy_rt_check", COUNT_ANY, 0, builtin_pass_through},
    {"hy_sch_merge_defaults", COUNT_ANY, 0, builtin_pass_through},
    {"hy_schema_fd_opt", COUNT_ANY, 0, builtin_pass_through},
    {"hy_rt_match", COUNT_ANY, 0, builtin_pass_through},
    {"obs_eng_trc_enter", COUNT_ANY, 0, builtin_inert},
    {"obs_eng_trc_finish", COUNT_ANY, 0, builtin_inert},
    {"__mem_gc_proc_run", COUNT_ANY, 0, builtin_inert},
    {"__mem_gc_proc_stats", COUNT_ANY, 0, builtin_inert},
    {"__mem_gc_proc_tune", COUNT_ANY, 0, builtin_inert},
};

}  // namespace

const BuiltinFamily UNSUPPORTED_BUILTINS = BUILTIN_FAMILY(UNSUPPORTED_ENTRIES);
const BuiltinFamily HOOK_BUILTINS = BUILTIN_FAMILY(HOOK_ENTRIES);

const char* const RESERVED_PREFIXES[] = {
    "__http_", "__net_",   "__sys_tcp_", "__sys_udp_", "__cry_",    "__buf_",  "__anon_", "__obs_",
    "__adb_",  "__frida_", "__c2_",      "__arn_",     "__native_", "__acme_", "__rex_",  "__mmap_",
};
const int32_t RESERVED_PREFIX_COUNT = static_cast<int32_t>(sizeof RESERVED_PREFIXES / sizeof RESERVED_PREFIXES[0]);

Value builtin_reserved_family(Value*, int32_t) { return NIL_VALUE; }
