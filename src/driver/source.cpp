// Source files: whole-file reading and the runner.
#include "driver/source.h"

#include <cstdio>
#include <cstring>

#include "driver/interp.h"
#include "eval/eval.h"
#include "parser/parser.h"
#include "runtime/memory.h"

namespace {

constexpr int64_t SOURCE_LIMIT = INT64_C(1) << 31;

struct FileCloser {
    FILE* file;
    ~FileCloser() {
        if (file) fclose(file);
    }
};

}  // namespace

char* read_file_text(const char* path, int64_t* length_out) {
    FileCloser f{fopen(path, "rb")};
    if (!f.file) return nullptr;
    int64_t capacity = 1 << 16;
    int64_t length = 0;
    char* text = static_cast<char*>(heap_alloc_or_die(static_cast<uint64_t>(capacity)));
    for (;;) {
        if (length + 1 >= capacity) {
            if (capacity >= SOURCE_LIMIT) break;
            capacity *= 2;
            text = static_cast<char*>(heap_realloc_or_die(text, static_cast<uint64_t>(capacity)));
        }
        size_t got = fread(text + length, 1, static_cast<size_t>(capacity - 1 - length), f.file);
        length += static_cast<int64_t>(got);
        if (got == 0) break;
    }
    if (ferror(f.file) || length >= SOURCE_LIMIT - 1) {
        heap_free(text);
        return nullptr;
    }
    text[length] = 0;
    if (length_out) *length_out = length;
    return text;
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
