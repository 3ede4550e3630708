// Lists and objects.
#include "runtime/container.h"

#include <cstring>

#include "runtime/memory.h"

namespace {
constexpr int32_t LIST_FIRST_CAPACITY = 4;
constexpr int32_t OBJ_FIRST_CAPACITY = 4;
}  // namespace

// Only ever grows: a capacity the list already has returns at once, so callers may ask without
// checking first.
void list_reserve(List* l, int32_t capacity) {
    if (capacity <= l->capacity) return;
    uint64_t bytes = sizeof(Value) * static_cast<uint64_t>(capacity);
    // Inline items are not a heap block of their own, so they can't be reallocated: the first
    // growth copies them out and clears the flag, and later growth takes the other branch.
    if (l->items_inline) {
        Value* moved = static_cast<Value*>(heap_alloc_or_die(bytes));
        if (l->count) memcpy(moved, l->items, sizeof(Value) * static_cast<uint64_t>(l->count));
        l->items = moved;
        l->items_inline = false;
    } else {
        l->items = static_cast<Value*>(heap_realloc_or_die(l->items, bytes));
    }
    l->capacity = capacity;
}

void list_append(Value list, Value item) {
    List* l = as_list(list);
    // A full list of 4 asks for 8 here, so a run of appends seldom copies.
    if (l->count == l->capacity) list_reserve(l, grow_capacity(l->capacity, LIST_FIRST_CAPACITY));
    l->items[l->count++] = item;
}

Value make_obj() {
    Obj* o = static_cast<Obj*>(alloc_or_die(sizeof(Obj)));
    // Starts with no slots; the first obj_put brings the starting capacity.
    table_init(&o->table, nullptr, 0);
    o->rendering = false;
    return obj_value(o);
}

void obj_put(Value obj, const Name* key, Value value) {
    table_put(&as_obj(obj)->table, key, value, OBJ_FIRST_CAPACITY);
}

void obj_put_bytes(Value obj, StrView key, Value value) {
    obj_put(obj, intern_name(key.data, key.size), value);
}

void obj_put_cstr(Value obj, const char* key, Value value) { obj_put(obj, intern_cstr(key), value); }

Value obj_get(Value obj, const Name* key) {
    // A key holding nil and a missing key give the same result.
    Binding* b = table_find(&as_obj(obj)->table, key);
    return b ? b->value : NIL_VALUE;
}

Value obj_get_bytes(Value obj, StrView key) {
    // Keys are interned, so a text without a name can't be a key.
    const Name* name = find_name(key.data, key.size);
    return name ? obj_get(obj, name) : NIL_VALUE;
}

Value obj_get_cstr(Value obj, const char* key) {
    return obj_get_bytes(obj, StrView{key, static_cast<int32_t>(strlen(key))});
}
