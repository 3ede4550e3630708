// Names: every identifier, field name, parameter and object key is interned,
// so equal texts share one Name and comparing names is comparing pointers.
#pragma once

#include <cstdint>

struct Name {
    uint32_t hash;
    int32_t length;
    char text[];  // terminated; never contains a zero byte
};

// The one Name for these bytes (which hold no zero byte), made on first use.
const Name* intern_name(const char* text, int32_t length);
const Name* intern_cstr(const char* text);

// The hash every name table uses (FNV-1a over the bytes).
uint32_t hash_bytes(const char* text, int32_t length);

// The Name for these bytes if one was ever made, otherwise null. A key that
// was never interned cannot be in any object or scope.
const Name* find_name(const char* text, int32_t length);
