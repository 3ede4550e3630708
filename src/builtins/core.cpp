// Core builtins: printing, lengths, conversions, type names, object and list
// primitives, raising errors and `try`.
#include <cstdlib>
#include <cstring>

#include "builtins/builtin.h"
#include "runtime/container.h"
#include "runtime/error.h"
#include "runtime/number.h"
#include "runtime/output.h"
#include "runtime/render.h"

namespace {

// The whole line is built first and handed over in one output_write. With no arguments it writes
// just the line feed.
Value builtin_prn(Value* args, int32_t count) {
    TextBuilder line;
    for (int32_t i = 0; i < count; i++) {
        if (i) line.append_char(' ');
        render_value(line, args[i]);
    }
    line.append_char('\n');
    output_write(line.data, static_cast<size_t>(line.size));
    return NIL_VALUE;
}

// A str answers its stored byte length, zero bytes included. Kinds without a length answer 0
// rather than raise.
Value builtin_len(Value* args, int32_t) {
    Value v = args[0];
    if (is_str(v)) return make_num(as_str(v)->length);
    if (is_list(v)) return make_num(as_list(v)->count);
    if (is_obj(v)) return make_num(as_obj(v)->table.count);
    return make_num(0);
}

Value builtin_str(Value* args, int32_t) { return value_to_str(args[0]); }

// Reads a decimal integer as the standard atoll does: leading white space,
// an optional sign, then digits up to the first other byte. Digits past the
// 64-bit range saturate.
double parse_integer_prefix(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint64_t magnitude = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tests before multiplying, so magnitude never wraps. The flag must stick: after
        // 1844674407370955161 a digit 6 is refused, yet a following 0 would pass the test again.
        if (magnitude > (UINT64_MAX - digit) / 10) overflow = true;
        else magnitude = magnitude * 10 + digit;
    }
    // The negative side reaches one further: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    if (overflow || magnitude > limit) magnitude = limit;
    // A magnitude of 2^63 does not fit int64_t, so negating it through the cast would give the
    // wrong sign; the literal covers that case.
    if (negative) return magnitude == (uint64_t{1} << 63) ? -9223372036854775808.0 : -static_cast<double>(static_cast<int64_t>(magnitude));
    return static_cast<double>(static_cast<int64_t>(magnitude));
}

// A str is read only up to its first non-digit, so "3.9" gives 3 and "abc" gives 0.
Value builtin_int(Value* args, int32_t) {
    Value v = args[0];
    if (is_str(v)) {
        CString text(as_str(v));
        return make_num(parse_integer_prefix(text.c_str()));
    }
    if (is_num(v)) return make_num(static_cast<double>(num_to_int64(as_num(v))));
    return make_num(0);
}

Value builtin_flt(Value* args, int32_t) {
    Value v = args[0];
    if (is_str(v)) {
        CString text(as_str(v));
        return make_num(atof(text.c_str()));
    }
    if (is_num(v)) return v;
    return make_num(0);
}

Value builtin_typ(Value* args, int32_t) {
    // One cached str per kind, filled on first use; Value{0} marks an empty slot. The kind is the
    // index, so a new ValueKind needs a larger array.
    static Value names[7];
    ValueKind kind = value_kind(args[0]);
    if (names[kind] == Value{0}) names[kind] = static_str(kind_name(kind));
    return names[kind];
}

// A nil result counts as missing, so a key that holds nil raises too. Wrong argument kinds answer
// nil without raising.
Value builtin_ofld(Value* args, int32_t) {
    if (!is_obj(args[0]) || !is_str(args[1])) return NIL_VALUE;
    Value found = obj_get_bytes(args[0], str_terminated(as_str(args[1])));
    if (is_nil(found)) script_raise("ofld: key not found");
    return found;
}

Value builtin_oset(Value* args, int32_t) {
    if (is_obj(args[0]) && is_str(args[1])) obj_put_bytes(args[0], str_terminated(as_str(args[1])), args[2]);
    return args[0];
}

// The keys are copied into a fresh list in slot order, so changing that list leaves the object
// alone.
Value builtin_okeys(Value* args, int32_t) {
    Value v = args[0];
    if (!is_obj(v)) return make_list();
    const Table& table = as_obj(v)->table;
    Value keys = make_list_sized(table.count);
    for (int32_t i = 0; i < table.count; i++)
        list_append(keys, make_str(table.slots[i].name->text, table.slots[i].name->length));
    return keys;
}

// Appends in place and returns the same list, unlike the trl builtins, which leave their argument
// unchanged.
Value builtin_push(Value* args, int32_t) {
    if (is_list(args[0])) list_append(args[0], args[1]);
    return args[0];
}

Value builtin_err(Value* args, int32_t) { script_raise_value(args[0]); }

// A failed assertion raises its second argument as it stands, of whatever kind, or a fixed text
// when there is none.
Value builtin_asr(Value* args, int32_t count) {
    if (value_truthy(args[0])) return NIL_VALUE;
    if (count == 1) script_raise("assertion failed");
    script_raise_value(args[1]);
}

Value builtin_try(Value* args, int32_t count) { return try_invoke(args, count); }

// The count rules are what let the functions above index args unchecked: find_builtin gives null
// for a count that does not fit. Loosening a rule therefore needs a count test in the function.
const BuiltinEntry ENTRIES[] = {
    {"prn", COUNT_ANY, 0, builtin_prn},
    {"len", COUNT_EXACTLY, 1, builtin_len},
    {"str", COUNT_EXACTLY, 1, builtin_str},
    {"int", COUNT_EXACTLY, 1, builtin_int},
    {"flt", COUNT_EXACTLY, 1, builtin_flt},
    {"typ", COUNT_EXACTLY, 1, builtin_typ},
    {"ofld", COUNT_EXACTLY, 2, builtin_ofld},
    {"oset", COUNT_EXACTLY, 3, builtin_oset},
    {"okeys", COUNT_EXACTLY, 1, builtin_okeys},
    {"push", COUNT_EXACTLY, 2, builtin_push},
    {"err", COUNT_AT_LEAST, 1, builtin_err},
    {"asr", COUNT_AT_LEAST, 1, builtin_asr},
    {"try", COUNT_ANY, 0, builtin_try},
    {"try_call", COUNT_ANY, 0, builtin_try},
};

}  // namespace

// The extern declaration in builtin.h gives this const external linkage; without it the dispatcher
// could not link to the table.
const BuiltinFamily CORE_BUILTINS = BUILTIN_FAMILY(ENTRIES);
