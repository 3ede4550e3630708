// The process-wide interpreter state shared by the runners, the parser, the
// error machinery and some natives.
#pragma once

#include <cstdint>

#include "runtime/env.h"
#include "runtime/value.h"

constexpr int PATH_BUFFER_SIZE = 4096;  // 4095 characters and a terminator
constexpr int MODULE_REGISTRY_MAX = 256;

struct ModuleEntry {
    char* path;
    Env* exports;
};

struct Interp {
    const char* source;  // the text the parser reads, ended by a zero byte
    int32_t cursor;      // the parser's byte offset in `source`
    char current_file[PATH_BUFFER_SIZE];
    char home[PATH_BUFFER_SIZE];  // OVARN_HOME, empty when unset or empty
    Env* globals;
    Value args;  // the command-line list for `run`, nil otherwise
    ModuleEntry modules[MODULE_REGISTRY_MAX];
    int32_t module_count;
};

extern Interp interp;

// Copies `text` into a 4096-byte buffer, cut to 4095 characters.
void copy_path(char* buffer, const char* text);
