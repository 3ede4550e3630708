// The compile pipeline and the `prcom` builtin that starts it from a script.
#include "driver/pipeline.h"

#include <cstdio>

#include "builtins/builtin.h"
#include "driver/interp.h"
#include "driver/source.h"
#include "runtime/error.h"
#include "runtime/output.h"

void run_compile_pipeline(const char* lib_root) {
    char path[PATH_BUFFER_SIZE];
    snprintf(path, sizeof path, "%s/backend/compile_pipeline.ovn", lib_root);
    char* text = read_file_text(path, nullptr);
    if (!text) fatal_exitf("ovarn-min: prcom: cannot open %s\n", path);
    // The global scope is a root, so "the first binding along its chain" is
    // its own.
    env_define(interp.globals, intern_cstr("__ovarn_lib"), make_str_cstr(lib_root));
    run_source(text, path, interp.globals);
}

namespace {

Value builtin_prcom(Value* args, int32_t) {
    if (!is_str(args[0])) script_raise("prcom: expected string lib_root");
    CString lib_root(as_str(args[0]));
    run_compile_pipeline(lib_root.c_str());
    return NIL_VALUE;
}

const BuiltinEntry ENTRIES[] = {
    {"prcom", COUNT_EXACTLY, 1, builtin_prcom},
};

}  // namespace

const BuiltinFamily PIPELINE_BUILTINS = BUILTIN_FAMILY(ENTRIES);
