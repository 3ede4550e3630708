// Rendering and truthiness: the text every value shows (printing, `str`,
// concatenation, joining, error messages) and whether it counts as true.
#pragma once

#include <cstdint>

#include "runtime/value.h"

// A growable byte buffer owned by a scope.
struct TextBuilder {
    char* data = nullptr;
    int64_t size = 0;
    int64_t capacity = 0;

    TextBuilder() = default;
    ~TextBuilder();
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    void append(const char* bytes, int64_t length);
    void append_cstr(const char* text);
    void append_char(char c);
    // A fresh str of the bytes built so far.
    Value to_str() const;
};

// Appends the rendering of v. A list or object met again inside itself is
// written "[...]" or "{...}", so self-containing values render finitely.
void render_value(TextBuilder& out, Value v);

// The number rule: integral values below 1e15 in magnitude print as
// integers, everything else with "%g". Writes into a 64-byte buffer and
// returns the length.
int render_number(double x, char out[64]);

// A fresh str holding the rendering of v (v itself when it is a str).
Value value_to_str(Value v);

inline bool value_truthy(Value v) {
    if (is_num(v)) return as_num(v) != 0.0;
    switch (value_tag(v)) {
    case value_bits::TAG_NIL: return false;
    case value_bits::TAG_BOOL: return as_bool(v);
    case value_bits::TAG_STR: return as_str(v)->length > 0;
    case value_bits::TAG_LST: return as_list(v)->count > 0;
    default: return true;
    }
}
