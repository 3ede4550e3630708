// Tables: linear search while small, an open-addressing index once large.
#include "runtime/table.h"

#include <cstring>

#include "runtime/memory.h"

namespace {

// Stores bindings in insertion order and finds them by scanning, or through a hash index once
// growth reaches this capacity. The index holds slot numbers, not pointers, so it stays correct
// when the slots move. table_put searches and then overwrites or appends; table_append skips the
// search and relies on its caller to know the name is absent.
constexpr int32_t INDEX_THRESHOLD = 12;

void index_insert(Table* t, const Name* name, int32_t slot) {
    uint32_t i = name->hash & t->index_mask;
    while (t->index[i]) i = (i + 1) & t->index_mask;
    t->index[i] = slot + 1;
}

void index_rebuild(Table* t) {
    // At least two buckets per slot guarantee empty ones, which end the probe loops. Capacity 16
    // gives 32 buckets, capacity 32 gives 64.
    uint32_t buckets = 32;
    while (buckets < static_cast<uint32_t>(t->capacity) * 2) buckets *= 2;
    heap_free(t->index);
    t->index = static_cast<int32_t*>(heap_alloc_or_die(sizeof(int32_t) * buckets));
    memset(t->index, 0, sizeof(int32_t) * buckets);
    t->index_mask = buckets - 1;
    for (int32_t s = 0; s < t->count; s++) index_insert(t, t->slots[s].name, s);
}

void grow_slots(Table* t, int32_t first) {
    int32_t capacity = grow_capacity(t->capacity, first);
    if (capacity <= t->capacity) capacity = t->capacity + first;
    uint64_t bytes = sizeof(Binding) * static_cast<uint64_t>(capacity);
    if (t->slots_on_heap) {
        t->slots = static_cast<Binding*>(heap_realloc_or_die(t->slots, bytes));
    } else {
        // The current slots belong to someone else, so they are copied and left alone rather than
        // resized.
        Binding* grown = static_cast<Binding*>(heap_alloc_or_die(bytes));
        if (t->count) memcpy(grown, t->slots, sizeof(Binding) * static_cast<uint64_t>(t->count));
        t->slots = grown;
        t->slots_on_heap = true;
    }
    t->capacity = capacity;
    // An existing index was sized for the old capacity, so it is rebuilt too. From 4 slots, the
    // fifth binding grows the table to 8 and the ninth to 16, which creates the first index.
    if (t->index || capacity >= INDEX_THRESHOLD) index_rebuild(t);
}

}  // namespace

void table_init(Table* t, Binding* storage, int32_t capacity) {
    t->slots = storage;
    t->count = 0;
    t->capacity = storage ? capacity : 0;
    t->index = nullptr;
    t->index_mask = 0;
    t->slots_on_heap = false;
}

Binding* table_find(const Table* t, const Name* name) {
    if (t->index) {
        uint32_t i = name->hash & t->index_mask;
        while (int32_t s = t->index[i]) {
            if (t->slots[s - 1].name == name) return &t->slots[s - 1];
            i = (i + 1) & t->index_mask;
        }
        return nullptr;
    }
    Binding* slots = t->slots;
    for (int32_t s = 0, n = t->count; s < n; s++)
        if (slots[s].name == name) return &slots[s];
    return nullptr;
}

void table_append(Table* t, const Name* name, Value value, int32_t first) {
    // Growing must precede the count increment: a rebuild indexes the slots counted so far, and
    // the new one is inserted once, below.
    if (t->count == t->capacity) grow_slots(t, first);
    int32_t s = t->count++;
    t->slots[s].name = name;
    t->slots[s].value = value;
    if (t->index) index_insert(t, name, s);
}

void table_put(Table* t, const Name* name, Value value, int32_t first) {
    if (Binding* b = table_find(t, name)) {
        b->value = value;
        return;
    }
    table_append(t, name, value, first);
}

void table_release(Table* t) {
    if (t->slots_on_heap) heap_free(t->slots);
    if (t->index) heap_free(t->index);
    table_init(t, nullptr, 0);
}
