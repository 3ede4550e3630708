// The platform layer on POSIX systems. Each function is a thin wrapper over
// one or two system calls; the natives above it decide what a script sees.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runtime/memory.h"

namespace {

// Closes a descriptor, retrying nothing: after an interrupted close the
// descriptor is gone on Linux, so EINTR counts as closed.
bool close_fd(int fd) { return close(fd) == 0 || errno == EINTR; }

bool write_fully(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Standard input, read in blocks; nothing else in the process reads it.
char input[1 << 16];
size_t input_pos = 0;
size_t input_end = 0;
bool input_done = false;  // end of input or a read error was seen

bool fill_input() {
    while (!input_done) {
        ssize_t n = read(0, input, sizeof input);
        if (n > 0) {
            input_pos = 0;
            input_end = static_cast<size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        input_done = true;
    }
    return false;
}

}  // namespace

void platform_write_all(int fd, const char* bytes, size_t length) { write_fully(fd, bytes, length); }

bool platform_stdout_is_terminal() { return isatty(1) == 1; }

// ---- files ----

char* platform_read_file(const char* path, int64_t max_length, int64_t* length_out) {
    int fd;
    do fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;

    // The reported size is only a first guess: the content is read to its end.
    struct stat st;
    int64_t capacity = 4096;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
        if (st.st_size > max_length) {
            close_fd(fd);
            return nullptr;
        }
        capacity = st.st_size + 1;
    }
    char* data = static_cast<char*>(heap_alloc_or_die(static_cast<uint64_t>(capacity) + 1));
    int64_t length = 0;
    for (;;) {
        if (length == capacity) {
            if (length > max_length) break;
            capacity = capacity * 2;
            data = static_cast<char*>(heap_realloc_or_die(data, static_cast<uint64_t>(capacity) + 1));
        }
        ssize_t n = read(fd, data + length, static_cast<size_t>(capacity - length));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            length = -1;
            break;
        }
        if (n == 0) break;
        length += n;
    }
    close_fd(fd);
    if (length < 0 || length > max_length) {
        heap_free(data);
        return nullptr;
    }
    data[length] = 0;
    if (length_out) *length_out = length;
    return data;
}

bool platform_write_file(const char* path, const char* bytes, size_t length, bool append) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd;
    do fd = open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool written = write_fully(fd, bytes, length);
    bool closed = close_fd(fd);
    return written && closed;
}

bool platform_stat(const char* path, PlatformStat* out) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    out->is_dir = S_ISDIR(st.st_mode);
    out->size = static_cast<int64_t>(st.st_size);
    out->mtime = static_cast<int64_t>(st.st_mtime);
    return true;
}

void platform_mkdir(const char* path) { mkdir(path, 0777); }

// The C library's remove, which on POSIX also deletes an empty directory.
void platform_remove(const char* path) { remove(path); }

// The directory is opened by its own path; no search pattern is built, so a
// path of any length reaches the system, which refuses what it cannot open.
bool platform_list_dir(const char* path, PlatformDirVisitor visit, void* context) {
    DIR* dir = opendir(path);
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) visit(entry->d_name, context);
    closedir(dir);
    return true;
}

// Textual: the working directory (for a relative path) and the path's
// components, with "." and empty components dropped and ".." removing the
// component before it (never above the root). The file system is not asked
// about the path itself, so it need not exist and links are not followed.
// Only the final form must fit in `size`; the steps towards it may be longer.
bool platform_absolute_path(const char* path, char* out, size_t size) {
    char cwd[4096] = "";
    if (path[0] != '/' && !platform_getcwd(cwd, sizeof cwd)) return false;
    size_t cwd_length = strlen(cwd);
    size_t path_length = strlen(path);
    // Every component of either part adds at most its own bytes and one "/".
    char* work = static_cast<char*>(heap_alloc_or_die(cwd_length + path_length + 3));
    memcpy(work, cwd, cwd_length);
    work[cwd_length] = '/';
    memcpy(work + cwd_length + 1, path, path_length + 1);
    size_t used = 0;
    const char* p = work;
    while (*p) {
        while (*p == '/') p++;
        const char* start = p;
        while (*p && *p != '/') p++;
        size_t n = static_cast<size_t>(p - start);
        if (n == 0 || (n == 1 && start[0] == '.')) continue;
        if (n == 2 && start[0] == '.' && start[1] == '.') {
            while (used > 0 && work[used - 1] != '/') used--;
            if (used > 0) used--;
            continue;
        }
        // Writing never overtakes reading: the result is never longer than
        // the text it came from.
        work[used++] = '/';
        memmove(work + used, start, n);
        used += n;
    }
    if (used == 0) work[used++] = '/';
    bool fits = used < size;
    if (fits) {
        memcpy(out, work, used);
        out[used] = 0;
    }
    heap_free(work);
    return fits;
}

// ---- process ----

size_t platform_read_line(char* out, size_t size) {
    size_t used = 0;
    while (used + 1 < size) {
        if (input_pos == input_end && !fill_input()) break;
        size_t take = input_end - input_pos;
        if (take > size - 1 - used) take = size - 1 - used;
        const char* from = input + input_pos;
        const void* line_feed = memchr(from, '\n', take);
        if (line_feed) take = static_cast<size_t>(static_cast<const char*>(line_feed) - from) + 1;
        memcpy(out + used, from, take);
        used += take;
        input_pos += take;
        if (line_feed) break;
    }
    out[used] = 0;
    return used;
}

// No variable name holds "=", so such a name is never set.
const char* platform_getenv(const char* name) {
    if (strchr(name, '=')) return nullptr;
    return getenv(name);
}

void platform_exit(int status) { _Exit(status); }

bool platform_getcwd(char* out, size_t size) {
    if (getcwd(out, size)) return true;
    if (size > 0) out[0] = 0;
    return false;
}

uint32_t platform_getpid() { return static_cast<uint32_t>(getpid()); }

uint64_t platform_time_100ns_since_1601() {
    constexpr uint64_t EPOCH_1970_IN_100NS = 116444736000000000ull;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return EPOCH_1970_IN_100NS + static_cast<uint64_t>(now.tv_sec) * 10000000ull +
           static_cast<uint64_t>(now.tv_nsec) / 100;
}

void platform_sleep_ms(uint32_t milliseconds) {
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
