// Syntax tree allocation.
#include "parser/node.h"

#include <cstring>

#include "runtime/memory.h"

int32_t* lookup_hints = nullptr;

namespace {

int32_t hint_count = 0;
int32_t hint_capacity = 0;

int32_t new_lookup_hint() {
    if (hint_count == hint_capacity) {
        hint_capacity = grow_capacity(hint_capacity, 1024);
        lookup_hints = static_cast<int32_t*>(
            heap_realloc_or_die(lookup_hints, sizeof(int32_t) * static_cast<uint64_t>(hint_capacity)));
    }
    lookup_hints[hint_count] = 0;
    return hint_count++;
}

}  // namespace

Node* new_node(NodeKind kind) {
    Node* n = static_cast<Node*>(alloc_or_die(sizeof(Node)));
    memset(static_cast<void*>(n), 0, sizeof(Node));
    n->kind = kind;
    if (kind == NODE_IDENT || kind == NODE_ASSIGN) n->hint = new_lookup_hint();
    return n;
}

namespace {

// Arrays hold exactly `count` entries as far as anyone can see; storage
// doubles behind the scenes (whenever count reaches a power of two) so a
// long block or argument list is built in linear time.
template <typename T>
void array_push(T** array, int32_t count, T entry) {
    bool full = count == 0 || (count & (count - 1)) == 0;
    if (full) {
        uint64_t capacity = count == 0 ? 1 : static_cast<uint64_t>(count) * 2;
        *array = static_cast<T*>(heap_realloc_or_die(*array, sizeof(T) * capacity));
    }
    (*array)[count] = entry;
}

}  // namespace

void node_array_push(Node*** array, int32_t count, Node* entry) { array_push(array, count, entry); }

void name_array_push(const Name*** array, int32_t count, const Name* entry) { array_push(array, count, entry); }
