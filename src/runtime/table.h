// Tables: the ordered (name, value) bindings behind scopes and objects.
// Entries keep the order in which their names were first put; a table that
// grows large gets a hash index beside the entries, so lookups stay fast
// while answering exactly what a linear search would.
#pragma once

#include <cstdint>

#include "runtime/name.h"
#include "runtime/value.h"

struct Binding {
    const Name* name;
    Value value;
};

struct Table {
    Binding* slots;
    int32_t count;
    int32_t capacity;
    int32_t* index;       // slot number + 1 per bucket, 0 for empty; null while small
    uint32_t index_mask;  // bucket count - 1
    bool slots_on_heap;   // false while `slots` is storage the table does not own
};

// An empty table whose first `capacity` slots are `storage` (not owned), or
// none.
void table_init(Table* t, Binding* storage, int32_t capacity);

Binding* table_find(const Table* t, const Name* name);

// Appends a binding for a name the table does not hold. `first` is the
// capacity of the first heap array (8 for scopes, 4 for objects).
void table_append(Table* t, const Name* name, Value value, int32_t first);

// Replaces the value of an existing binding, or appends one.
void table_put(Table* t, const Name* name, Value value, int32_t first);

// Releases the heap parts of a table; it must not be used afterwards
// without table_init.
void table_release(Table* t);
