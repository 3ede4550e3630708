// Encoding builtins: byte codes to one-byte strs and back, and the table of
// all 256 one-byte strs. Everything is byte-level; nothing here encodes or
// decodes a multi-byte form. Byte 0 always gives the empty str.
#include "builtins/builtin.h"
#include "runtime/container.h"
#include "runtime/number.h"

namespace {

// Works both ways: a num code gives its one-byte str, a str gives the code
// of its first byte. Arguments after the first are ignored.
Value builtin_enc_chr(Value* args, int32_t count) {
    if (count == 0) return empty_str();
    Value v = args[0];
    if (is_num(v)) {
        int32_t c = num_to_int32(as_num(v));
        return c >= 0 && c <= 255 ? byte_str(static_cast<unsigned char>(c)) : empty_str();
    }
    if (is_str(v)) {
        const Str* s = as_str(v);
        return make_num(s->length ? static_cast<unsigned char>(s->text[0]) : 0);
    }
    return empty_str();
}

Value builtin_enc_u8tbl(Value*, int32_t) {
    Value table = make_list();
    for (int32_t i = 0; i < 256; i++) list_append(table, byte_str(static_cast<unsigned char>(i)));
    return table;
}

Value builtin_enc_u8ord(Value* args, int32_t) {
    if (!is_str(args[0])) return make_num(0);
    const Str* s = as_str(args[0]);
    return make_num(s->length ? static_cast<unsigned char>(s->text[0]) : 0);
}

const BuiltinEntry ENTRIES[] = {
    {"enc.chr", COUNT_ANY, 0, builtin_enc_chr},
    {"encbytev", COUNT_ANY, 0, builtin_enc_chr},
    {"enc.u8tbl", COUNT_ANY, 0, builtin_enc_u8tbl},
    {"enc.u8ord", COUNT_EXACTLY, 1, builtin_enc_u8ord},
};

}  // namespace

const BuiltinFamily ENCODING_BUILTINS = BUILTIN_FAMILY(ENTRIES);
