// Module import. The search order: a name starting with "." or holding a
// separator or ".ovn" is a path (relative to the current file's directory
// unless absolute); any other name is a standard module under the home's
// lib/stdlib, or lib/stdlib under the working directory when no home is set.
#include "driver/module.h"

#include <cstdio>
#include <cstring>

#include "driver/interp.h"
#include "driver/source.h"
#include "eval/eval.h"
#include "runtime/memory.h"
#include "runtime/output.h"

namespace {

void directory_of_current_file(char dir[PATH_BUFFER_SIZE]) {
    copy_path(dir, interp.current_file);
    char* cut = strrchr(dir, '/');
    if (!cut) cut = strrchr(dir, '\\');
    if (cut) *cut = 0;
    else strcpy(dir, ".");
}

void module_path(const char* module, char path[PATH_BUFFER_SIZE]) {
    char dir[PATH_BUFFER_SIZE];
    directory_of_current_file(dir);
    bool is_path = strchr(module, '/') || strchr(module, '\\') || strstr(module, ".ovn");
    if (module[0] == '.') {
        snprintf(path, PATH_BUFFER_SIZE, "%s/%s", dir, module);
    } else if (is_path) {
        if (module[0] == '/' || module[0] == '\\') copy_path(path, module);
        else snprintf(path, PATH_BUFFER_SIZE, "%s/%s", dir, module);
    } else if (interp.home[0]) {
        snprintf(path, PATH_BUFFER_SIZE, "%s/lib/stdlib/%s.ovn", interp.home, module);
    } else {
        snprintf(path, PATH_BUFFER_SIZE, "lib/stdlib/%s.ovn", module);
    }
}

void bind_exports(const Env* exports, Env* scope) {
    for (int32_t i = 0; i < exports->table.count; i++)
        env_define(scope, exports->table.slots[i].name, exports->table.slots[i].value);
}

// The modules whose run has started and not finished, innermost last. A
// `use` of one of them is a cycle, which would otherwise nest without end.
struct LoadingModule {
    const char* path;
    LoadingModule* outer;
};
LoadingModule* loading = nullptr;

struct LoadingMark {
    LoadingModule entry;
    explicit LoadingMark(const char* path) : entry{path, loading} { loading = &entry; }
    ~LoadingMark() { loading = entry.outer; }
};

void refuse_cycle(const char* path) {
    for (LoadingModule* m = loading; m; m = m->outer)
        if (strcmp(m->path, path) == 0) fatal_exitf("ovarn-min: use: import cycle through %s\n", path);
}

// A module scope starts as a copy of every global binding, in order.
Env* new_module_scope() {
    Env* scope = env_new(nullptr);
    const Table& globals = interp.globals->table;
    for (int32_t i = 0; i < globals.count; i++) env_define_new(scope, globals.slots[i].name, globals.slots[i].value);
    return scope;
}

// The names the module bound anew and the copied names it rebound.
Env* collect_exports(const Env* module_scope) {
    Env* exports = env_new(nullptr);
    const Table& bindings = module_scope->table;
    for (int32_t i = 0; i < bindings.count; i++) {
        const Binding& b = bindings.slots[i];
        const Binding* global = table_find(&interp.globals->table, b.name);
        if (global && global->value == b.value) continue;
        env_define_new(exports, b.name, b.value);
    }
    return exports;
}

}  // namespace

void use_module(const char* module, Env* scope) {
    char path[PATH_BUFFER_SIZE];
    module_path(module, path);
    for (int32_t i = 0; i < interp.module_count; i++) {
        if (strcmp(interp.modules[i].path, path) == 0) {
            bind_exports(interp.modules[i].exports, scope);
            return;
        }
    }
    refuse_cycle(path);
    char* text = read_file_text(path, nullptr);
    if (!text) {
        warnf("ovarn-min: use: cannot open %s\n", path);
        return;
    }
    LoadingMark mark(path);
    Env* module_scope = new_module_scope();
    run_source(text, path, module_scope);
    Env* exports = collect_exports(module_scope);
    if (interp.module_count < MODULE_REGISTRY_MAX) {
        interp.modules[interp.module_count].path = dup_text_or_die(path);
        interp.modules[interp.module_count].exports = exports;
        interp.module_count++;
    }
    bind_exports(exports, scope);
    bind_exports(exports, interp.globals);
}
