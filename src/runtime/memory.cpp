// Memory: a bump arena in large chunks for permanent records, and checked
// wrappers around the heap for blocks that grow or are released.
#include "runtime/memory.h"

#include <cstdlib>
#include <cstring>

#include "runtime/output.h"

namespace {

constexpr uint64_t CHUNK_SIZE = 1u << 20;
constexpr uint64_t ALIGN = 8;  // every record holds at most 8-byte scalars and pointers

char* arena_next = nullptr;
char* arena_end = nullptr;

void* arena_refill(uint64_t size) {
    // Large requests get a chunk of their own so the current chunk keeps its
    // free space.
    if (size > CHUNK_SIZE / 4) return heap_alloc_or_die(size);
    char* chunk = static_cast<char*>(heap_alloc_or_die(CHUNK_SIZE));
    arena_next = chunk + size;
    arena_end = chunk + CHUNK_SIZE;
    return chunk;
}

}  // namespace

void out_of_memory() { fatal_exit("out of memory\n", 1); }

void* alloc_or_die(uint64_t size) {
    size = (size + ALIGN - 1) & ~(ALIGN - 1);
    if (size == 0) size = ALIGN;
    if (static_cast<uint64_t>(arena_end - arena_next) >= size) {
        void* block = arena_next;
        arena_next += size;
        return block;
    }
    return arena_refill(size);
}

char* dup_bytes_or_die(const char* bytes, int64_t length) {
    char* copy = static_cast<char*>(alloc_or_die(static_cast<uint64_t>(length) + 1));
    if (length > 0) memcpy(copy, bytes, static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}

char* dup_text_or_die(const char* text) { return dup_bytes_or_die(text, static_cast<int64_t>(strlen(text))); }

void* heap_alloc_or_die(uint64_t size) {
    void* block = malloc(size ? size : 1);
    if (!block) out_of_memory();
    return block;
}

void* heap_realloc_or_die(void* block, uint64_t size) {
    void* grown = realloc(block, size ? size : 1);
    if (!grown) out_of_memory();
    return grown;
}

void heap_free(void* block) { free(block); }

int32_t grow_capacity(int32_t capacity, int32_t first) {
    if (capacity == 0) return first;
    if (capacity > INT32_MAX / 2) out_of_memory();
    return capacity * 2;
}
