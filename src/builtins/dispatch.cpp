// The builtin dispatcher. Every family's entries go into one hash table
// keyed by exact name, built on first use; a name is looked up there, then
// tested against the reserved prefixes. Because no name occurs twice and no
// exact name begins with a prefix, this answers exactly as walking the
// entries in their fixed order would.
#include "builtins/builtin.h"

#include <cstring>

#include "runtime/name.h"

namespace {

const BuiltinFamily* const FAMILIES[] = {
    &CORE_BUILTINS, &PIPELINE_BUILTINS, &LIST_BUILTINS,     &TEXT_BUILTINS,        &ENCODING_BUILTINS,
    &MATH_BUILTINS, &FILE_BUILTINS,     &PROCESS_BUILTINS,  &UNSUPPORTED_BUILTINS, &HOOK_BUILTINS,
};

constexpr uint32_t BUCKETS = 512;  // a power of two, well above the number of entries
const BuiltinEntry* buckets[BUCKETS];
bool table_built = false;

void build_table() {
    for (const BuiltinFamily* family : FAMILIES) {
        for (int32_t i = 0; i < family->count; i++) {
            const BuiltinEntry* entry = &family->entries[i];
            uint32_t b = hash_bytes(entry->name, static_cast<int32_t>(strlen(entry->name))) & (BUCKETS - 1);
            while (buckets[b]) b = (b + 1) & (BUCKETS - 1);
            buckets[b] = entry;
        }
    }
    table_built = true;
}

const BuiltinEntry* find_entry(const char* name, int32_t length) {
    if (!table_built) build_table();
    uint32_t b = hash_bytes(name, length) & (BUCKETS - 1);
    while (const BuiltinEntry* entry = buckets[b]) {
        if (strncmp(entry->name, name, static_cast<size_t>(length)) == 0 && entry->name[length] == 0) return entry;
        b = (b + 1) & (BUCKETS - 1);
    }
    return nullptr;
}

bool count_accepted(const BuiltinEntry* entry, int32_t count) {
    switch (entry->rule) {
    case COUNT_ANY: return true;
    case COUNT_EXACTLY: return count == entry->count;
    case COUNT_AT_LEAST: return count >= entry->count;
    }
    return false;
}

}  // namespace

BuiltinFn find_builtin(const char* name, int32_t length, int32_t count) {
    if (const BuiltinEntry* entry = find_entry(name, length)) return count_accepted(entry, count) ? entry->fn : nullptr;
    for (int32_t i = 0; i < RESERVED_PREFIX_COUNT; i++) {
        size_t prefix_length = strlen(RESERVED_PREFIXES[i]);
        if (static_cast<size_t>(length) >= prefix_length && memcmp(name, RESERVED_PREFIXES[i], prefix_length) == 0)
            return builtin_reserved_family;
    }
    return nullptr;
}
