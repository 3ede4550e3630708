// Builtins: a family is a table of entries (name, count rule, function).
// The dispatcher (dispatch.cpp) joins the families in their fixed order and
// answers for a name and an argument count; no name occurs twice, so the
// answer is the same as testing the entries one by one.
#pragma once

#include <cstdint>

#include "parser/node.h"
#include "runtime/value.h"

enum CountRule : int32_t {
    COUNT_ANY,
    COUNT_EXACTLY,
    COUNT_AT_LEAST,
};

struct BuiltinEntry {
    const char* name;
    CountRule rule;
    int32_t count;
    BuiltinFn fn;
};

struct BuiltinFamily {
    const BuiltinEntry* entries;
    int32_t count;
};

// The families, in dispatch order. Each lives in its own unit.
extern const BuiltinFamily CORE_BUILTINS;         // prn ... try_call
extern const BuiltinFamily PIPELINE_BUILTINS;     // prcom
extern const BuiltinFamily LIST_BUILTINS;         // trl.*
extern const BuiltinFamily TEXT_BUILTINS;         // txt.*, txtord, txtchr, txtsub
extern const BuiltinFamily ENCODING_BUILTINS;     // enc.chr, encbytev, enc.u8tbl, enc.u8ord
extern const BuiltinFamily MATH_BUILTINS;         // flo ... min
extern const BuiltinFamily FILE_BUILTINS;         // __sys_read_file ... __sys_realpath
extern const BuiltinFamily PROCESS_BUILTINS;      // __sys_write_stdout ... __sys_sleep_ms
extern const BuiltinFamily UNSUPPORTED_BUILTINS;  // spawn and channels
extern const BuiltinFamily HOOK_BUILTINS;         // hy_*, obs_eng_*, __mem_gc_*

// Names that begin with one of these answer nil with any count. Tested after
// every exact name.
extern const char* const RESERVED_PREFIXES[];
extern const int32_t RESERVED_PREFIX_COUNT;
Value builtin_reserved_family(Value* args, int32_t count);

// The builtin that answers `name` called with `count` arguments, or null.
BuiltinFn find_builtin(const char* name, int32_t length, int32_t count);

// Number of entries per family, for the table definitions.
#define BUILTIN_FAMILY(table) BuiltinFamily{table, static_cast<int32_t>(sizeof(table) / sizeof(table[0]))}
