// The entry point: reads the command line and OVARN_HOME, creates the global
// scope and runs `run <file.ovn>` or `compile`. Evaluation happens on a
// thread with a large stack of its own, so deep recursion in scripts works;
// the stack guard turns exhaustion into a clear message.
#include <cstdio>
#include <cstring>

#include "driver/interp.h"
#include "driver/pipeline.h"
#include "driver/source.h"
#include "platform/platform.h"
#include "runtime/container.h"
#include "runtime/output.h"
#include "runtime/stack.h"

namespace {

// Bundles main's arguments, because interpreter_main receives only a single pointer.
struct CommandLine {
    int argc;
    char** argv;
};

// Flushes first, so text still held in the output buffer is written before the process ends.
[[noreturn]] void finish(int status) {
    output_flush();
    platform_exit(status);
}

[[noreturn]] void refuse(const char* message) { fatal_exit(message, 1); }

// Reads interp.home, so the home must be copied before this runs. `__ovarn_lib` is bound only when
// a home is set; `__sys_args` starts as an empty list, which command_run replaces.
void bind_start_names() {
    interp.globals = env_new(nullptr);
    env_define(interp.globals, intern_cstr("__sys_args"), make_list());
    if (interp.home[0]) {
        char lib[PATH_BUFFER_SIZE];
        snprintf(lib, sizeof lib, "%s/lib", interp.home);
        env_define(interp.globals, intern_cstr("__ovarn_lib"), make_str_cstr(lib));
    }
}

[[noreturn]] void command_compile() {
    if (!interp.home[0]) refuse("ovarn-min: compile requires OVARN_HOME to be set\n");
    char lib[PATH_BUFFER_SIZE];
    snprintf(lib, sizeof lib, "%s/lib", interp.home);
    run_compile_pipeline(lib);
    finish(0);
}

// Relies on bind_start_names having created the global scope.
[[noreturn]] void command_run(int argc, char** argv) {
    if (argc < 3) refuse("Usage: ovarn-min run <file.ovn>\n");
    Value args = make_list();
    // The list holds the whole command line, program name included: `ovarn-min run a.ovn x` gives
    // four items, with the script at 2 and its first own argument at 3.
    for (int i = 0; i < argc; i++) list_append(args, make_str_cstr(argv[i]));
    interp.args = args;
    env_define(interp.globals, intern_cstr("__sys_args"), args);
    const char* path = argv[2];
    char* text = read_file_text(path, nullptr);
    if (!text) fatal_exitf("ovarn-min: cannot open %s\n", path);
    run_source(text, path, interp.globals);
    finish(0);
}

// Runs on the large stack. The guard is set up before any evaluation, since eval_node and
// call_value check the stack as they recurse.
void interpreter_main(void* arg, size_t stack_size) {
    const CommandLine* line = static_cast<const CommandLine*>(arg);
    stack_guard_init(stack_size);

    interp.args = NIL_VALUE;
    const char* home = platform_getenv("OVARN_HOME");
    if (home) copy_path(interp.home, home);
    bind_start_names();

    // argv[1] exists here, because main refuses a command line with fewer than two entries.
    const char* command = line->argv[1];
    // Neither command function returns, so the last line is reached only when the command matched
    // neither name.
    if (strcmp(command, "compile") == 0) command_compile();
    if (strcmp(command, "run") == 0) command_run(line->argc, line->argv);
    fatal_exitf("ovarn-min: unknown command: %s\n", command);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        refuse("Usage: ovarn-min <command> [args]\n"
               "  compile          Build ovarn.obin from lib/ (uses OVARN_HOME)\n"
               "  run <file.ovn>   Run an Ovarn source file\n");
    }
    platform_on_termination_signal(output_flush_on_signal);
    CommandLine line{argc, argv};
    platform_run_on_large_stack(interpreter_main, &line);
    finish(0);
}
