// Memory: the one place every allocation goes through. Permanent records
// (values, scopes, tree nodes) come from a bump arena and are never freed;
// growable arrays and temporary buffers use the heap. Exhaustion is fatal.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes "out of memory\n" to standard error and exits with status 1.
[[noreturn]] void out_of_memory();

// A permanent, 8-byte aligned block from the arena; never returns null.
void* alloc_or_die(uint64_t size);

// A permanent, terminated copy of `text`.
char* dup_text_or_die(const char* text);
char* dup_bytes_or_die(const char* bytes, int64_t length);

// Heap blocks that can be resized or released (growable arrays, buffers).
void* heap_alloc_or_die(uint64_t size);
void* heap_realloc_or_die(void* block, uint64_t size);
void heap_free(void* block);

// Owns a heap buffer for the length of a scope.
struct TempBuffer {
    char* data = nullptr;
    explicit TempBuffer(uint64_t size) : data(static_cast<char*>(heap_alloc_or_die(size))) {}
    ~TempBuffer() { heap_free(data); }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
};

// Growth of every growable array: `first` slots, then doubling. Counts are
// 32-bit, so a request past that limit is exhaustion.
int32_t grow_capacity(int32_t capacity, int32_t first);
