// Standard output buffer and the fatal-exit routine.
#include "runtime/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "runtime/memory.h"

namespace {

constexpr size_t BUFFER_SIZE = 1 << 16;
char buffer[BUFFER_SIZE];
// Read by the signal handler too: a write updates it only once its bytes are
// in place, and a flush empties it before writing.
volatile size_t used = 0;

// On a terminal each finished line shows at once, as people watching a
// running script expect; into a pipe or a file the buffer fills first.
bool is_line_buffered() {
    static const bool terminal = platform_stdout_is_terminal();
    return terminal;
}

}  // namespace

void output_flush() {
    size_t pending = used;
    if (pending == 0) return;
    used = 0;
    platform_write_all(1, buffer, pending);
}

void output_flush_on_signal() {
    size_t pending = used;
    used = 0;
    if (pending) platform_write_all(1, buffer, pending);
}

void output_write(const char* bytes, size_t length) {
    if (length == 0) return;
    if (length >= BUFFER_SIZE) {
        output_flush();
        platform_write_all(1, bytes, length);
        return;
    }
    if (used + length > BUFFER_SIZE) output_flush();
    size_t at = used;
    memcpy(buffer + at, bytes, length);
    used = at + length;
    if (is_line_buffered() && memchr(bytes, '\n', length)) output_flush();
}

void fatal_exit(const char* message, int status) {
    output_flush();
    platform_write_all(2, message, strlen(message));
    platform_exit(status);
}

namespace {

// A heap text formatted with printf rules; the caller frees it.
char* format_text(const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    if (length < 0) length = 0;
    char* text = static_cast<char*>(heap_alloc_or_die(static_cast<size_t>(length) + 1));
    vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace

void warnf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = format_text(format, args);
    va_end(args);
    output_flush();
    platform_write_all(2, text, strlen(text));
    heap_free(text);
}

void fatal_exitf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = format_text(format, args);
    va_end(args);
    fatal_exit(text, 1);
}
