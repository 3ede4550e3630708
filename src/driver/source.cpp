// Source files: whole-file reading and the runner.
#include "driver/source.h"

#include <cstring>

#include "driver/interp.h"
#include "eval/eval.h"
#include "parser/parser.h"
#include "platform/platform.h"
#include "runtime/memory.h"

char* read_file_text(const char* path, int64_t* length_out) {
    // Counts are 32-bit: a text of 2^31 bytes or more can't be held.
    return platform_read_file(path, INT32_MAX, length_out);
}

namespace {

// The runner's saved state, put back when the run ends however it ends.
struct SavedRunState {
    const char* source;
    int32_t cursor;
    char current_file[PATH_BUFFER_SIZE];
    char* text;

    explicit SavedRunState(char* new_text) : source(interp.source), cursor(interp.cursor), text(new_text) {
        memcpy(current_file, interp.current_file, sizeof current_file);
    }
    ~SavedRunState() {
        interp.source = source;
        interp.cursor = cursor;
        memcpy(interp.current_file, current_file, sizeof current_file);
        heap_free(text);
    }
    SavedRunState(const SavedRunState&) = delete;
    SavedRunState& operator=(const SavedRunState&) = delete;
};

}  // namespace

void run_source(char* text, const char* path, Env* scope) {
    SavedRunState saved(text);
    copy_path(interp.current_file, path);
    interp.source = text;
    interp.cursor = 0;
    const Node* block = parse_program();
    eval_program(block, scope);
}
