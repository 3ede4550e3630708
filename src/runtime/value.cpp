// Values: constructors, static strs, string concatenation and the return pair.
#include "runtime/value.h"

#include "runtime/container.h"
#include "runtime/memory.h"

#include <cstddef>

// The bytes of strs that grew by concatenation, with room to grow in place.
// Such a str's text is the start of `bytes`.
struct StrBuffer {
    int32_t capacity;  // bytes available in `bytes`, terminator slot included
    int32_t used;      // bytes written so far
    char bytes[];
};

namespace {

// These texts mark control flow in ordinary str values. Their length, 7, is written by hand
// wherever they are used and must change with them.
constexpr char BRK_TEXT[] = "__brk__";
constexpr char CNT_TEXT[] = "__cnt__";
constexpr char RET_TEXT[] = "__ret__";

Str BREAK_STR{7, 1, 0, BRK_TEXT};
Str CONTINUE_STR{7, 1, 0, CNT_TEXT};
Str EMPTY_STR{0, 1, 0, ""};

// Strs at least this long that grow by concatenation get spare room.
constexpr int32_t GROWABLE_MIN = 32;

// The text is not copied, so it must stay in place as long as the record, which is permanent.
// zero_free starts at 0 without looking at the bytes: it means "not known", while 1 means no zero
// byte occurs.
Str* new_str_record(const char* text, int32_t length, bool in_buffer) {
    Str* s = static_cast<Str*>(alloc_or_die(sizeof(Str)));
    s->length = length;
    s->zero_free = 0;
    s->in_buffer = in_buffer;
    s->text = text;
    return s;
}

// Steps back from the text to the header in front of it. This holds only for strs with in_buffer
// set, whose text is the start of `bytes`.
StrBuffer* buffer_of(const Str* s) {
    return reinterpret_cast<StrBuffer*>(const_cast<char*>(s->text) - offsetof(StrBuffer, bytes));
}

// A str whose bytes follow its record in the same block.
Str* new_inline_str(int32_t length, char** bytes_out) {
    char* block = static_cast<char*>(alloc_or_die(sizeof(Str) + static_cast<uint64_t>(length) + 1));
    Str* s = reinterpret_cast<Str*>(block);
    char* bytes = block + sizeof(Str);
    bytes[length] = 0;
    s->length = length;
    s->zero_free = 0;
    s->in_buffer = 0;
    s->text = bytes;
    *bytes_out = bytes;
    return s;
}

StrBuffer* new_str_buffer(int64_t needed) {
    // `needed` counts the terminator. A 40-byte text asks for 41 and gets 82; near the 32-bit
    // limit the capacity is capped, which still covers any `needed` that fits in 32 bits.
    int64_t capacity = needed * 2;
    if (capacity > INT32_MAX) capacity = INT32_MAX;
    StrBuffer* buffer = static_cast<StrBuffer*>(heap_alloc_or_die(sizeof(StrBuffer) + static_cast<uint64_t>(capacity)));
    buffer->capacity = static_cast<int32_t>(capacity);
    buffer->used = 0;
    return buffer;
}

}  // namespace

const Value BREAK_SIGNAL = str_value(&BREAK_STR);
const Value CONTINUE_SIGNAL = str_value(&CONTINUE_STR);

// The caller must fill exactly `length` bytes through bytes_out; the terminator is already set.
// Length 0 yields the shared empty str and a scratch pointer, so callers need no special case.
Value make_str_uninit(int32_t length, char** bytes_out) {
    if (length == 0) {
        static char scratch[1];
        *bytes_out = scratch;
        return str_value(&EMPTY_STR);
    }
    return str_value(new_inline_str(length, bytes_out));
}

Value make_str(const char* bytes, int32_t length) {
    // One-byte strs are shared: strs never change, so no script can tell.
    if (length == 1 && bytes[0] != 0) return byte_str(static_cast<unsigned char>(bytes[0]));
    char* out;
    Value v = make_str_uninit(length, &out);
    if (length > 0) memcpy(out, bytes, static_cast<size_t>(length));
    return v;
}

Value make_str_cstr(const char* text) { return make_str(text, static_cast<int32_t>(strlen(text))); }

Value empty_str() { return str_value(&EMPTY_STR); }

Value static_str(const char* text) { return str_value(new_str_record(text, static_cast<int32_t>(strlen(text)), false)); }

Value byte_str(unsigned char byte) {
    static Str table[256];
    static char bytes[256][2];
    if (byte == 0) return empty_str();
    Str* s = &table[byte];
    // A null text marks an entry not built yet. The static arrays start zeroed, which also
    // supplies the terminator and in_buffer 0.
    if (!s->text) {
        bytes[byte][0] = static_cast<char>(byte);
        s->length = 1;
        s->zero_free = 1;
        s->text = bytes[byte];
    }
    return str_value(s);
}

Value make_list() {
    List* l = static_cast<List*>(alloc_or_die(sizeof(List)));
    l->count = 0;
    l->capacity = 0;
    l->items = nullptr;
    l->rendering = false;
    l->items_inline = false;
    return list_value(l);
}

// The capacity is only a reserve: the list starts empty, and items must still be appended.
Value make_list_sized(int32_t capacity) {
    if (capacity <= 0) return make_list();
    // Small lists keep their first items in the same block as the record;
    // growing past them moves the items to the heap.
    constexpr int32_t INLINE_ITEMS_MAX = 16;
    if (capacity <= INLINE_ITEMS_MAX) {
        char* block = static_cast<char*>(alloc_or_die(sizeof(List) + sizeof(Value) * static_cast<uint64_t>(capacity)));
        List* l = reinterpret_cast<List*>(block);
        l->count = 0;
        l->capacity = capacity;
        l->items = reinterpret_cast<Value*>(block + sizeof(List));
        l->rendering = false;
        // Tells code that grows or releases the items that they are part of the arena block and
        // must not go to the heap functions.
        l->items_inline = true;
        return list_value(l);
    }
    Value v = make_list();
    List* l = as_list(v);
    l->items = static_cast<Value*>(heap_alloc_or_die(sizeof(Value) * static_cast<uint64_t>(capacity)));
    l->capacity = capacity;
    return v;
}

Value str_concat_bytes(const char* a, int32_t a_length, const char* b, int32_t b_length) {
    int64_t total = static_cast<int64_t>(a_length) + b_length;
    // Lengths are 32-bit, and the limit itself is refused so that total + 1, with the terminator,
    // still fits.
    if (total >= INT32_MAX) out_of_memory();
    if (total < GROWABLE_MIN) {
        char* out;
        Value v = make_str_uninit(static_cast<int32_t>(total), &out);
        if (a_length) memcpy(out, a, static_cast<size_t>(a_length));
        if (b_length) memcpy(out + a_length, b, static_cast<size_t>(b_length));
        return v;
    }
    // Joining 20 and 15 bytes gives 35, so the buffer is made for 36 and holds 72, leaving room
    // for later appends by str_concat.
    StrBuffer* buffer = new_str_buffer(total + 1);
    if (a_length) memcpy(buffer->bytes, a, static_cast<size_t>(a_length));
    if (b_length) memcpy(buffer->bytes + a_length, b, static_cast<size_t>(b_length));
    buffer->used = static_cast<int32_t>(total);
    buffer->bytes[total] = 0;
    return str_value(new_str_record(buffer->bytes, static_cast<int32_t>(total), true));
}

Value str_concat(Value a, const char* b, int32_t b_length) {
    Str* s = as_str(a);
    StrBuffer* buffer = s->in_buffer ? buffer_of(s) : nullptr;
    // Appending in place is allowed only when this str ends where the buffer's written bytes end.
    // If a 40-byte str grows by 5, used becomes 45; growing the same 40-byte str again finds 45
    // against 40 and copies instead, so the first result keeps its bytes. The strict > reserves
    // the terminator's byte.
    if (buffer && buffer->used == s->length && static_cast<int64_t>(buffer->capacity) - buffer->used > b_length) {
        if (b_length) memcpy(buffer->bytes + buffer->used, b, static_cast<size_t>(b_length));
        buffer->used += b_length;
        buffer->bytes[buffer->used] = 0;
        // The old record stays as it was and shares the buffer. Its end is now given by its length
        // alone, because the byte after it belongs to the added text.
        Str* grown = new_str_record(buffer->bytes, buffer->used, true);
        // With the old text known to be free of zero bytes, only the added part needs scanning.
        grown->zero_free = s->zero_free && !memchr(b, 0, static_cast<size_t>(b_length));
        return str_value(grown);
    }
    return str_concat_bytes(s->text, s->length, b, b_length);
}

CString::CString(StrView view) : size(view.size) {
    // The strict < leaves room for the terminator in the inline array; longer texts go to a heap
    // block that the destructor frees.
    data = view.size < static_cast<int32_t>(sizeof inline_bytes)
               ? inline_bytes
               : static_cast<char*>(heap_alloc_or_die(static_cast<uint64_t>(view.size) + 1));
    if (view.size) memcpy(data, view.data, static_cast<size_t>(view.size));
    data[view.size] = 0;
}

CString::CString(const Str* s) : CString(str_terminated(s)) {}

CString::~CString() {
    if (data != inline_bytes) heap_free(data);
}

// Recognises a pair by its shape and by the bytes of its first item, not by identity, since
// make_return_pair builds a new tag str each time.
bool is_return_pair_list(const List* l) {
    if (l->count != 2 || !is_str(l->items[0])) return false;
    return views_equal(str_terminated(as_str(l->items[0])), StrView{RET_TEXT, 7});
}

Value make_return_pair(Value returned) {
    // Capacity 4 keeps both items in the list's own block, so returning a value needs no heap
    // array. The returned value sits at index 1, where try_invoke reads it.
    Value pair = make_list_sized(4);
    list_append(pair, make_str(RET_TEXT, 7));
    list_append(pair, returned);
    return pair;
}

const char* kind_name(ValueKind kind) {
    // Indexed directly by ValueKind, so the order here must match the enum, and a new kind needs
    // an entry.
    static const char* const NAMES[] = {"nil", "bool", "num", "str", "lst", "obj", "fn"};
    return NAMES[kind];
}
