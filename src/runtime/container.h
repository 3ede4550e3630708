// Lists and objects: appending, putting and getting. Lists grow from 4 slots
// by doubling; objects keep their keys in first-insertion order and compare
// them as exact byte texts (interned, so by pointer).
#pragma once

#include "runtime/table.h"
#include "runtime/value.h"

struct Obj {
    Table table;
    bool rendering;  // being rendered now; a nested visit is a self-reference
};

// The caller guarantees the kinds (a lst, an obj).
void list_append(Value list, Value item);
void list_reserve(List* list, int32_t capacity);

void obj_put(Value obj, const Name* key, Value value);
// A key given as bytes: the part before the first zero byte is the key.
void obj_put_bytes(Value obj, StrView key, Value value);
void obj_put_cstr(Value obj, const char* key, Value value);

// NIL_VALUE when the key is missing.
Value obj_get(Value obj, const Name* key);
Value obj_get_bytes(Value obj, StrView key);
Value obj_get_cstr(Value obj, const char* key);
