// Values: one 64-bit word per value. Numbers are stored as the double itself;
// every other kind is a quiet-NaN pattern whose top 16 bits are a tag and
// whose low 48 bits are a pointer (str, lst, obj, fn) or a payload (bool).
// nil and the booleans are immediates, so they exist exactly once; the two
// loop signals are static strs recognised by address.
#pragma once

#include <cstdint>
#include <cstring>

struct Name;
struct Node;
struct Env;
struct Table;

enum ValueKind : uint32_t {
    VK_NIL = 0,
    VK_BOOL = 1,
    VK_NUM = 2,
    VK_STR = 3,
    VK_LST = 4,
    VK_OBJ = 5,
    VK_FN = 6,
};

struct Value {
    uint64_t bits;
    friend bool operator==(Value a, Value b) { return a.bits == b.bits; }
    friend bool operator!=(Value a, Value b) { return a.bits != b.bits; }
};

// A str's bytes. `text` holds `length` bytes, zero bytes allowed; the byte
// after them is NOT guaranteed to be 0, because a longer str may share the
// buffer (in-place append). Use str_terminated for the part before the first
// zero byte, and CString where a terminated C text is needed.
struct Str {
    int32_t length;
    uint8_t zero_free;  // 1 once the bytes are known to hold no zero byte
    uint8_t in_buffer;  // 1 when `text` starts the bytes of an extensible buffer
    const char* text;
};

struct List {
    int32_t count;
    int32_t capacity;
    Value* items;
    bool rendering;      // being rendered now; a nested visit is a self-reference
    bool items_inline;   // `items` lives in the list's own block, not on the heap
};

// An object: an ordered table of (key, value) entries; keys are interned.
struct Obj;

using NativeFn = Value (*)(Value* args, int32_t count);

struct Fn {
    const Node* func;  // the NODE_FUNC: params, param_count, body
    Env* closure;
    NativeFn native;
};

namespace value_bits {
constexpr uint64_t TAG_SHIFT = 48;
constexpr uint64_t PAYLOAD_MASK = (uint64_t{1} << TAG_SHIFT) - 1;
constexpr uint64_t TAG_NIL = 0xFFF9;
constexpr uint64_t TAG_BOOL = 0xFFFA;
constexpr uint64_t TAG_STR = 0xFFFB;
constexpr uint64_t TAG_LST = 0xFFFC;
constexpr uint64_t TAG_OBJ = 0xFFFD;
constexpr uint64_t TAG_FN = 0xFFFE;
constexpr uint64_t FIRST_TAGGED = TAG_NIL << TAG_SHIFT;
constexpr uint64_t CANONICAL_NAN = 0xFFF8000000000000ull;
}  // namespace value_bits

constexpr Value NIL_VALUE{value_bits::TAG_NIL << value_bits::TAG_SHIFT};
constexpr Value TRUE_VALUE{(value_bits::TAG_BOOL << value_bits::TAG_SHIFT) | 1};
constexpr Value FALSE_VALUE{value_bits::TAG_BOOL << value_bits::TAG_SHIFT};

// ---- kind tests ----
inline bool is_num(Value v) { return v.bits < value_bits::FIRST_TAGGED; }
inline uint64_t value_tag(Value v) { return v.bits >> value_bits::TAG_SHIFT; }
inline bool is_nil(Value v) { return v.bits == NIL_VALUE.bits; }
inline bool is_bool(Value v) { return value_tag(v) == value_bits::TAG_BOOL; }
inline bool is_str(Value v) { return value_tag(v) == value_bits::TAG_STR; }
inline bool is_list(Value v) { return value_tag(v) == value_bits::TAG_LST; }
inline bool is_obj(Value v) { return value_tag(v) == value_bits::TAG_OBJ; }
inline bool is_fn(Value v) { return value_tag(v) == value_bits::TAG_FN; }

inline ValueKind value_kind(Value v) {
    if (is_num(v)) return VK_NUM;
    static constexpr ValueKind BY_TAG[] = {VK_NIL, VK_BOOL, VK_STR, VK_LST, VK_OBJ, VK_FN};
    return BY_TAG[value_tag(v) - value_bits::TAG_NIL];
}

// ---- payload access (the caller has checked the kind) ----
inline double as_num(Value v) {
    double d;
    memcpy(&d, &v.bits, sizeof d);
    return d;
}
inline bool as_bool(Value v) { return (v.bits & 1) != 0; }
inline Str* as_str(Value v) { return reinterpret_cast<Str*>(v.bits & value_bits::PAYLOAD_MASK); }
inline List* as_list(Value v) { return reinterpret_cast<List*>(v.bits & value_bits::PAYLOAD_MASK); }
inline Obj* as_obj(Value v) { return reinterpret_cast<Obj*>(v.bits & value_bits::PAYLOAD_MASK); }
inline Fn* as_fn(Value v) { return reinterpret_cast<Fn*>(v.bits & value_bits::PAYLOAD_MASK); }

// A number operand: the num itself, or 0 for every other kind.
inline double num_or_zero(Value v) { return is_num(v) ? as_num(v) : 0.0; }

// ---- boxing ----
inline Value make_num(double x) {
    Value v;
    memcpy(&v.bits, &x, sizeof x);
    // A NaN whose payload falls in the tagged range becomes the plain NaN of
    // the same sign, so no number is ever read as another kind.
    if (v.bits >= value_bits::FIRST_TAGGED) v.bits = value_bits::CANONICAL_NAN;
    return v;
}
inline Value make_bool(bool truth) { return truth ? TRUE_VALUE : FALSE_VALUE; }
inline Value box_pointer(uint64_t tag, const void* p) {
    return Value{(tag << value_bits::TAG_SHIFT) | reinterpret_cast<uint64_t>(p)};
}
inline Value str_value(const Str* s) { return box_pointer(value_bits::TAG_STR, s); }
inline Value list_value(const List* l) { return box_pointer(value_bits::TAG_LST, l); }
inline Value obj_value(const Obj* o) { return box_pointer(value_bits::TAG_OBJ, o); }
inline Value fn_value(const Fn* f) { return box_pointer(value_bits::TAG_FN, f); }

// ---- constructors ----
// A fresh str of exactly `length` bytes copied from `bytes` (zeros included).
Value make_str(const char* bytes, int32_t length);
// A fresh str of a terminated C text.
Value make_str_cstr(const char* text);
// A fresh str of `length` bytes whose contents the caller fills through
// *bytes_out before the value is used.
Value make_str_uninit(int32_t length, char** bytes_out);
Value make_list();
// A fresh list with room for `capacity` items (count 0).
Value make_list_sized(int32_t capacity);
Value make_obj();

// A static str for a fixed text (type names, "", the one-byte strs): never
// allocated again. Strs are immutable, so sharing them is invisible.
Value static_str(const char* text);
Value empty_str();
Value byte_str(unsigned char byte);  // the one-byte str; byte 0 gives ""

// The loop signals: strs with the texts "__brk__" and "__cnt__".
extern const Value BREAK_SIGNAL;
extern const Value CONTINUE_SIGNAL;

// ---- strings ----
struct StrView {
    const char* data;
    int32_t size;
};
// The bytes before the first zero byte.
inline StrView str_terminated(const Str* s) {
    if (s->zero_free) return StrView{s->text, s->length};
    const void* zero = memchr(s->text, 0, static_cast<size_t>(s->length));
    if (!zero) {
        const_cast<Str*>(s)->zero_free = 1;  // a cache: strs never change
        return StrView{s->text, s->length};
    }
    return StrView{s->text, static_cast<int32_t>(static_cast<const char*>(zero) - s->text)};
}
inline bool views_equal(StrView a, StrView b) {
    return a.size == b.size && (a.size == 0 || memcmp(a.data, b.data, static_cast<size_t>(a.size)) == 0);
}

// A terminated copy of a str's text (up to its first zero byte), owned for
// the length of a scope. Short texts stay on the stack.
struct CString {
    explicit CString(const Str* s);
    explicit CString(StrView view);
    ~CString();
    CString(const CString&) = delete;
    CString& operator=(const CString&) = delete;
    const char* c_str() const { return data; }
    int32_t size;

private:
    char* data;
    char inline_bytes[256];
};

// a followed by b, as a fresh str. When a's bytes end its extensible buffer,
// b is written in place after them and the buffer is shared, which makes
// repeated appending linear rather than quadratic.
Value str_concat(Value a, const char* b, int32_t b_length);
// Fresh str of a's bytes followed by b's.
Value str_concat_bytes(const char* a, int32_t a_length, const char* b, int32_t b_length);

// ---- the return pair: a lst of two items whose item 0 is the str "__ret__" ----
bool is_return_pair_list(const List* l);
inline bool is_return_pair(Value v) { return is_list(v) && is_return_pair_list(as_list(v)); }
Value make_return_pair(Value returned);

// The type name that `typ` reports.
const char* kind_name(ValueKind kind);
