// Text builtins: substrings, prefix, suffix and containment tests, search,
// ASCII case mapping, single bytes, joining, splitting, trimming, replacing
// and byte codes. Text is bytes. Searching, comparing, copying, mapping and
// trimming see a str's bytes before its first zero byte; substrings, byte
// access and the suffix offset use its stored length. Wrong kinds give a
// fixed fallback, never an error.
#include <cstring>

#include "builtins/builtin.h"
#include "runtime/container.h"
#include "runtime/memory.h"
#include "runtime/number.h"
#include "runtime/render.h"

namespace {

StrView terminated(Value v) { return str_terminated(as_str(v)); }

// Offset of the leftmost occurrence of `part` in `text` at or after `from`,
// or -1. An empty part is found at `from`.
int32_t find_bytes(StrView text, int32_t from, StrView part) {
    if (part.size == 0) return from;
    if (part.size > text.size - from) return -1;
    const void* at = memmem(text.data + from, static_cast<size_t>(text.size - from), part.data,
                            static_cast<size_t>(part.size));
    return at ? static_cast<int32_t>(static_cast<const char*>(at) - text.data) : -1;
}

bool is_space_byte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

Value builtin_txt_sub(Value* args, int32_t count) {
    if (!is_str(args[0]) || !is_num(args[1])) return empty_str();
    const Str* s = as_str(args[0]);
    int32_t n = s->length;
    int32_t a = num_to_int32(as_num(args[1]));
    int32_t b = count >= 3 && is_num(args[2]) ? num_to_int32(as_num(args[2])) : n;
    // Negative positions do not count from the end: they clamp to 0.
    if (a < 0) a = 0;
    if (b > n) b = n;
    if (b < a) b = a;
    if (b == a) return empty_str();
    return make_str(s->text + a, b - a);
}

// A bounded comparison of terminated texts over the prefix's stored length:
// when the prefix holds a zero byte within that length, both texts must end
// at the same place.
Value builtin_txt_pfx(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return FALSE_VALUE;
    StrView s = terminated(args[0]);
    StrView prefix = terminated(args[1]);
    int32_t bound = as_str(args[1])->length;
    if (prefix.size < bound) return make_bool(views_equal(s, prefix));
    return make_bool(s.size >= bound && memcmp(s.data, prefix.data, static_cast<size_t>(bound)) == 0);
}

// The tail of s that starts `length of suffix` bytes before s's stored end
// is compared, as a terminated text, with the suffix's terminated text.
Value builtin_txt_sfx(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return FALSE_VALUE;
    const Str* s = as_str(args[0]);
    const Str* suffix = as_str(args[1]);
    if (suffix->length > s->length) return FALSE_VALUE;
    StrView tail{s->text + (s->length - suffix->length), suffix->length};
    const void* zero = s->zero_free ? nullptr : memchr(tail.data, 0, static_cast<size_t>(tail.size));
    if (zero) tail.size = static_cast<int32_t>(static_cast<const char*>(zero) - tail.data);
    return make_bool(views_equal(tail, str_terminated(suffix)));
}

Value builtin_txt_has(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return FALSE_VALUE;
    return make_bool(find_bytes(terminated(args[0]), 0, terminated(args[1])) >= 0);
}

Value builtin_txt_idx(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1])) return make_num(-1);
    return make_num(find_bytes(terminated(args[0]), 0, terminated(args[1])));
}

Value map_case(Value v, char first, char last, int delta) {
    if (!is_str(v)) return empty_str();
    StrView s = terminated(v);
    char* out;
    Value result = make_str_uninit(s.size, &out);
    for (int32_t i = 0; i < s.size; i++) {
        char c = s.data[i];
        out[i] = c >= first && c <= last ? static_cast<char>(c + delta) : c;
    }
    return result;
}

Value builtin_txt_up(Value* args, int32_t) { return map_case(args[0], 'a', 'z', 'A' - 'a'); }

Value builtin_txt_lo(Value* args, int32_t) { return map_case(args[0], 'A', 'Z', 'a' - 'A'); }

// Negative positions count from the end here, unlike `txt.sub`.
Value builtin_txt_at(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_num(args[1])) return empty_str();
    const Str* s = as_str(args[0]);
    int32_t p = num_to_int32(as_num(args[1]));
    if (p < 0) p += s->length;
    if (p < 0 || p >= s->length) return empty_str();
    return byte_str(static_cast<unsigned char>(s->text[p]));
}

// The result is sized exactly before it is filled. Strs are measured in
// place; every other item is rendered once, into `rendered`, as a 4-byte
// length followed by its text, and copied from there by the second pass.
Value builtin_txt_jn(Value* args, int32_t) {
    if (!is_list(args[0])) return empty_str();
    StrView separator = is_str(args[1]) ? terminated(args[1]) : StrView{"", 0};
    const List* l = as_list(args[0]);
    if (l->count == 0) return empty_str();

    TextBuilder rendered;
    int64_t total = static_cast<int64_t>(l->count - 1) * separator.size;
    for (int32_t i = 0; i < l->count; i++) {
        Value item = l->items[i];
        if (is_str(item)) {
            total += terminated(item).size;
            continue;
        }
        int32_t header = 0;
        int64_t at = rendered.size;
        rendered.append(reinterpret_cast<const char*>(&header), sizeof header);
        render_value(rendered, item);
        int64_t size = rendered.size - at - static_cast<int64_t>(sizeof header);
        if (size >= INT32_MAX) out_of_memory();
        header = static_cast<int32_t>(size);
        memcpy(rendered.data + at, &header, sizeof header);
        total += size;
    }
    if (total >= INT32_MAX) out_of_memory();

    char* out;
    Value result = make_str_uninit(static_cast<int32_t>(total), &out);
    const char* next_rendered = rendered.data;
    for (int32_t i = 0; i < l->count; i++) {
        if (i && separator.size) {
            memcpy(out, separator.data, static_cast<size_t>(separator.size));
            out += separator.size;
        }
        Value item = l->items[i];
        StrView piece;
        if (is_str(item)) {
            piece = terminated(item);
        } else {
            memcpy(&piece.size, next_rendered, sizeof piece.size);
            piece.data = next_rendered + sizeof piece.size;
            next_rendered = piece.data + piece.size;
        }
        if (piece.size) memcpy(out, piece.data, static_cast<size_t>(piece.size));
        out += piece.size;
    }
    return result;
}

// A non-empty separator gives one piece more than it has occurrences,
// empty pieces included; an empty one splits into single bytes.
Value builtin_txt_spl(Value* args, int32_t) {
    Value result = make_list();
    if (!is_str(args[0]) || !is_str(args[1])) return result;
    StrView s = terminated(args[0]);
    StrView separator = terminated(args[1]);
    if (separator.size == 0) {
        for (int32_t i = 0; i < s.size; i++) list_append(result, byte_str(static_cast<unsigned char>(s.data[i])));
        return result;
    }
    int32_t pos = 0;
    for (int32_t at; (at = find_bytes(s, pos, separator)) >= 0; pos = at + separator.size)
        list_append(result, make_str(s.data + pos, at - pos));
    list_append(result, make_str(s.data + pos, s.size - pos));
    return result;
}

Value builtin_txt_trm(Value* args, int32_t) {
    if (!is_str(args[0])) return empty_str();
    StrView s = terminated(args[0]);
    int32_t start = 0, end = s.size;
    while (start < end && is_space_byte(static_cast<unsigned char>(s.data[start]))) start++;
    while (end > start && is_space_byte(static_cast<unsigned char>(s.data[end - 1]))) end--;
    return make_str(s.data + start, end - start);
}

// Occurrences are taken left to right without overlap and the inserted text
// is never searched. A first pass counts them so the output is sized once.
Value builtin_txt_rep(Value* args, int32_t) {
    if (!is_str(args[0]) || !is_str(args[1]) || !is_str(args[2])) return args[0];
    StrView old = terminated(args[1]);
    if (old.size == 0) return args[0];
    StrView s = terminated(args[0]);
    StrView replacement = terminated(args[2]);

    int64_t occurrences = 0;
    for (int32_t at = find_bytes(s, 0, old); at >= 0; at = find_bytes(s, at + old.size, old)) occurrences++;
    int64_t total = s.size + occurrences * (static_cast<int64_t>(replacement.size) - old.size);
    if (total >= INT32_MAX) out_of_memory();

    char* out;
    Value result = make_str_uninit(static_cast<int32_t>(total), &out);
    int32_t pos = 0;
    for (int32_t at; (at = find_bytes(s, pos, old)) >= 0; pos = at + old.size) {
        if (at > pos) memcpy(out, s.data + pos, static_cast<size_t>(at - pos));
        out += at - pos;
        if (replacement.size) memcpy(out, replacement.data, static_cast<size_t>(replacement.size));
        out += replacement.size;
    }
    if (s.size > pos) memcpy(out, s.data + pos, static_cast<size_t>(s.size - pos));
    return result;
}

Value builtin_txtord(Value* args, int32_t) {
    if (!is_str(args[0]) || as_str(args[0])->length == 0) return make_num(0);
    return make_num(static_cast<unsigned char>(as_str(args[0])->text[0]));
}

Value builtin_txtchr(Value* args, int32_t) {
    if (!is_num(args[0])) return empty_str();
    int32_t c = num_to_int32(as_num(args[0]));
    if (c < 0 || c > 255) return empty_str();
    return byte_str(static_cast<unsigned char>(c));
}

const BuiltinEntry ENTRIES[] = {
    {"txt.sub", COUNT_AT_LEAST, 2, builtin_txt_sub},
    {"txt.pfx", COUNT_EXACTLY, 2, builtin_txt_pfx},
    {"txt.sfx", COUNT_EXACTLY, 2, builtin_txt_sfx},
    {"txt.has", COUNT_EXACTLY, 2, builtin_txt_has},
    {"txt.idx", COUNT_EXACTLY, 2, builtin_txt_idx},
    {"txt.up", COUNT_EXACTLY, 1, builtin_txt_up},
    {"txt.lo", COUNT_EXACTLY, 1, builtin_txt_lo},
    {"txt.at", COUNT_EXACTLY, 2, builtin_txt_at},
    {"txt.jn", COUNT_EXACTLY, 2, builtin_txt_jn},
    {"txt.spl", COUNT_EXACTLY, 2, builtin_txt_spl},
    {"txt.trm", COUNT_EXACTLY, 1, builtin_txt_trm},
    {"txt.rep", COUNT_EXACTLY, 3, builtin_txt_rep},
    {"txtord", COUNT_EXACTLY, 1, builtin_txtord},
    {"txtchr", COUNT_EXACTLY, 1, builtin_txtchr},
    {"txtsub", COUNT_AT_LEAST, 2, builtin_txt_sub},
};

}  // namespace

const BuiltinFamily TEXT_BUILTINS = BUILTIN_FAMILY(ENTRIES);
