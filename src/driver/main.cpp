// The entry point: reads the command line and OVARN_HOME, creates the global
// scope and runs `run <file.ovn>` or `compile`. Evaluation happens on a
// thread with a large stack of its own, so deep recursion in scripts works;
// the stack guard turns exhaustion into a clear message.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/interp.h"
#include "driver/pipeline.h"
#include "driver/source.h"
#include "platform/platform.h"
#include "runtime/container.h"
#include "runtime/output.h"
#include "runtime/stack.h"

namespace {

struct CommandLine {
    int argc;
    char** argv;
};

[[noreturn]] void finish(int status) {
    output_flush();
    platform_exit(status);
}

[[noreturn]] void refuse(const char* message) { fatal_exit(message, 1); }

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

[[noreturn]] void command_run(int argc, char** argv) {
    if (argc < 3) refuse("Usage: ovarn-min run <file.ovn>\n");
    Value args = make_list();
    for (int i = 0; i < argc; i++) list_append(args, make_str_cstr(argv[i]));
    interp.args = args;
    env_define(interp.globals, intern_cstr("__sys_args"), args);
    const char* path = argv[2];
    char* text = read_file_text(path, nullptr);
    if (!text) fatal_exitf("ovarn-min: cannot open %s\n", path);
    run_source(text, path, interp.globals);
    finish(0);
}

void* interpreter_main(void* arg) {
    const CommandLine* line = static_cast<const CommandLine*>(arg);
    size_t stack_size = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base;
        pthread_attr_getstack(&attr, &base, &stack_size);
        pthread_attr_destroy(&attr);
    }
    stack_guard_init(stack_size ? stack_size : (size_t{1} << 20));

    interp.args = NIL_VALUE;
    const char* home = platform_getenv("OVARN_HOME");
    if (home) copy_path(interp.home, home);
    bind_start_names();

    const char* command = line->argv[1];
    if (strcmp(command, "compile") == 0) command_compile();
    if (strcmp(command, "run") == 0) command_run(line->argc, line->argv);
    fatal_exitf("ovarn-min: unknown command: %s\n", command);
}

// Runs the interpreter on the largest stack the system grants, trying
// smaller ones when a limit on virtual memory refuses the first.
void run_on_large_stack(CommandLine* line) {
    for (size_t size = size_t{4} << 30; size >= (size_t{16} << 20); size /= 2) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) break;
        pthread_t thread;
        bool started = pthread_attr_setstacksize(&attr, size) == 0 &&
                       pthread_create(&thread, &attr, interpreter_main, line) == 0;
        pthread_attr_destroy(&attr);
        if (started) {
            pthread_join(thread, nullptr);
            return;
        }
    }
    interpreter_main(line);  // no thread could be made: the main stack will do
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        refuse("Usage: ovarn-min <command> [args]\n"
               "  compile          Build ovarn.obin from lib/ (uses OVARN_HOME)\n"
               "  run <file.ovn>   Run an Ovarn source file\n");
    }
    CommandLine line{argc, argv};
    run_on_large_stack(&line);
    finish(0);
}
