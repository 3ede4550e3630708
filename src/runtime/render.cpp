// Rendering of every kind as text.
#include "runtime/render.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/container.h"
#include "runtime/memory.h"
#include "runtime/stack.h"

namespace {

// Marks a container as being rendered for the length of a scope.
struct RenderingMark {
    bool& flag;
    explicit RenderingMark(bool& f) : flag(f) { flag = true; }
    // Clearing the flag at scope end lets a container that occurs twice side by side be written in
    // full both times; only nesting inside itself is cut short.
    ~RenderingMark() { flag = false; }
};

void render_list(TextBuilder& out, List* l) {
    // A list holding 1 and itself gives "[1, [...]]": the inner call finds the flag still set by
    // the outer one.
    if (l->rendering) {
        out.append("[...]", 5);
        return;
    }
    RenderingMark mark(l->rendering);
    out.append_char('[');
    for (int32_t i = 0; i < l->count; i++) {
        if (i) out.append(", ", 2);
        render_value(out, l->items[i]);
    }
    out.append_char(']');
}

void render_obj(TextBuilder& out, Obj* o) {
    if (o->rendering) {
        out.append("{...}", 5);
        return;
    }
    RenderingMark mark(o->rendering);
    out.append_char('{');
    for (int32_t i = 0; i < o->table.count; i++) {
        if (i) out.append(", ", 2);
        const Binding& b = o->table.slots[i];
        out.append(b.name->text, b.name->length);
        out.append(": ", 2);
        render_value(out, b.value);
    }
    out.append_char('}');
}

}  // namespace

TextBuilder::~TextBuilder() { heap_free(data); }

void TextBuilder::append(const char* bytes, int64_t length) {
    if (length <= 0) return;
    // The >= keeps a byte spare beyond the text. With capacity 64 and size 60, 4 more bytes reach
    // 64, so the buffer grows to 128. Growth may move the buffer, so `bytes` must not point into
    // it.
    if (size + length >= capacity) {
        int64_t grown = capacity ? capacity * 2 : 64;
        while (grown <= size + length) grown *= 2;
        data = static_cast<char*>(heap_realloc_or_die(data, static_cast<uint64_t>(grown)));
        capacity = grown;
    }
    memcpy(data + size, bytes, static_cast<size_t>(length));
    size += length;
}

void TextBuilder::append_cstr(const char* text) { append(text, static_cast<int64_t>(strlen(text))); }

void TextBuilder::append_char(char c) { append(&c, 1); }

Value TextBuilder::to_str() const {
    // A str's length is a 32-bit count and its block needs one more byte for the terminator.
    if (size >= INT32_MAX) out_of_memory();
    return make_str(data, static_cast<int32_t>(size));
}

int render_number(double x, char out[64]) {
    // The range test comes first because converting NaN or a huge double to long long is
    // undefined. 3.0 survives the round trip and prints "3"; 2.5 becomes 2, differs, and goes to
    // "%g"; 1e15 fails the test and prints "1e+15".
    if (std::fabs(x) < 1e15) {
        long long whole = static_cast<long long>(x);
        if (static_cast<double>(whole) == x) return snprintf(out, 64, "%lld", whole);
    }
    return snprintf(out, 64, "%g", x);
}

void render_value(TextBuilder& out, Value v) {
    if (is_num(v)) {
        char text[64];
        out.append(text, render_number(as_num(v), text));
        return;
    }
    switch (value_tag(v)) {
    case value_bits::TAG_NIL: out.append("nil", 3); return;
    case value_bits::TAG_BOOL: out.append(as_bool(v) ? "tru" : "fls", 3); return;
    case value_bits::TAG_STR: {
        StrView s = str_terminated(as_str(v));
        out.append(s.data, s.size);
        return;
    }
    // Lists and objects are the kinds that recurse back into render_value, so the stack check sits
    // on these two cases.
    case value_bits::TAG_LST: stack_check(); render_list(out, as_list(v)); return;
    case value_bits::TAG_OBJ: stack_check(); render_obj(out, as_obj(v)); return;
    default: out.append("<fn>", 4); return;
    }
}

Value value_to_str(Value v) {
    if (is_str(v)) {
        StrView s = str_terminated(as_str(v));
        return make_str(s.data, s.size);
    }
    // A number fits the local array, so it needs no builder and no heap buffer.
    if (is_num(v)) {
        char text[64];
        return make_str(text, render_number(as_num(v), text));
    }
    TextBuilder out;
    render_value(out, v);
    return out.to_str();
}
