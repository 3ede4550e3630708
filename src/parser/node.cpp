// Syntax tree allocation.
#include "parser/node.h"

#include <cstring>

#include "runtime/memory.h"

Node* new_node(NodeKind kind) {
    Node* n = static_cast<Node*>(alloc_or_die(sizeof(Node)));
    memset(static_cast<void*>(n), 0, sizeof(Node));
    n->kind = kind;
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
