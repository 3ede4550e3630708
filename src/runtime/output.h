// Standard output: one buffer shared by every writer (prn, the stdout
// native), flushed when full (after each line on a terminal), before
// blocking reads and before the process ends, whatever ends it.
#pragma once

#include <cstddef>

void output_write(const char* bytes, size_t length);
void output_flush();

// Writes out what the buffer holds using only a raw write, for a signal
// handler: whatever a write in progress had not yet added is left out.
void output_flush_on_signal();

// Flushes standard output, then writes a message formatted with printf
// rules to standard error; the run goes on.
void warnf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output, writes `message` to standard error and exits with
// `status`. Every fatal error ends here.
[[noreturn]] void fatal_exit(const char* message, int status);

// The same with status 1, formatted with printf rules.
[[noreturn]] void fatal_exitf(const char* format, ...) __attribute__((format(printf, 1, 2)));
