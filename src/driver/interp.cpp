// The process-wide interpreter state.
#include "driver/interp.h"

#include <cstring>

Interp interp = {};

void copy_path(char* buffer, const char* text) {
    // The scan stops one short of the buffer, leaving room for the terminator.
    size_t length = strnlen(text, PATH_BUFFER_SIZE - 1);
    memmove(buffer, text, length);
    buffer[length] = 0;
}
