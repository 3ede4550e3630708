// Platform layer: every call into the host system lives behind one of these
// functions, named for what the interpreter needs. Another system stands in
// by providing this header's functions.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes every byte, retrying short writes; errors are ignored.
void platform_write_all(int fd, const char* bytes, size_t length);

// The status of a path: existence, directory flag, size and modification
// time in seconds since 1970. False when the status call fails.
struct PlatformStat {
    bool is_dir;
    int64_t size;
    int64_t mtime;
};
bool platform_stat(const char* path, PlatformStat* out);

// Creates one directory; the outcome is not reported.
void platform_mkdir(const char* path);

// Deletes a file (the standard remove); the outcome is not reported.
void platform_remove(const char* path);

// Enumerates every entry name of a directory, "." and ".." included, in the
// system's order. Returns false when the enumeration cannot start.
using PlatformDirVisitor = void (*)(const char* name, void* context);
bool platform_list_dir(const char* path, PlatformDirVisitor visit, void* context);

// The absolute, normalised form of a path, computed textually against the
// working directory ("." dropped, ".." removing the component before it).
// Writes at most size - 1 bytes; false when it cannot be formed.
bool platform_absolute_path(const char* path, char* out, size_t size);

// The working directory into `out`; false when it cannot be told or does not fit.
bool platform_getcwd(char* out, size_t size);

uint32_t platform_getpid();

// The current UTC time in 100-nanosecond intervals since 1601-01-01.
uint64_t platform_time_100ns_since_1601();

void platform_sleep_ms(uint32_t milliseconds);

// ---- whole files, standard input, environment, exit ----

// The whole content of a file, read to its end (so pipes and files whose
// size the system does not report, such as /proc entries, work), in a heap
// block (heap_free) holding the bytes and a terminating zero byte. Null when
// the file cannot be opened or read, or holds more than `max_length` bytes.
char* platform_read_file(const char* path, int64_t max_length, int64_t* length_out);

// Creates or truncates (append false) or extends (append true) a file and
// writes every byte. False when opening, writing or closing fails.
bool platform_write_file(const char* path, const char* bytes, size_t length, bool append);

// Reads standard input up to and including the next line feed, at most
// size - 1 bytes, into `out` (terminated). Returns the number of bytes read,
// zero bytes included; 0 at the end of input or on a read error.
size_t platform_read_line(char* out, size_t size);

// The value of an environment variable, or null when it is not set.
const char* platform_getenv(const char* name);

// Ends the process with `status` at once. The caller flushes its own buffers.
[[noreturn]] void platform_exit(int status);

// Runs `body(arg)` on a thread with the largest stack the system grants
// (trying smaller ones when a limit on virtual memory refuses the first),
// or on the calling thread when no thread can be made, and waits for it.
// `body` receives the usable size of the stack it runs on.
using PlatformStackBody = void (*)(void* arg, size_t stack_size);
void platform_run_on_large_stack(PlatformStackBody body, void* arg);

// Calls `last_words` (which may only write with platform_write_all) when an
// interrupt, hang-up or termination signal arrives, then lets the signal end
// the process as it would have.
void platform_on_termination_signal(void (*last_words)());

// True when standard output is a terminal (it is then flushed line by line).
bool platform_stdout_is_terminal();
