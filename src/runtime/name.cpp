// Names: an open-addressing hash set of interned texts.
#include "runtime/name.h"

#include <cstring>

#include "runtime/memory.h"

namespace {

// Keeps one permanent Name per distinct text in a hash set with linear probing. intern_name makes
// room, hashes, probes, and creates the Name when the probe ends on an empty slot; find_name runs
// the same probe but adds nothing. A probe stops only at a match or a gap, so the set must keep
// empty slots, and intern_name holds it at most half full.
const Name** slots = nullptr;
uint32_t slot_count = 0;  // a power of two
uint32_t used = 0;

void grow_set() {
    uint32_t new_count = slot_count ? slot_count * 2 : 1024;
    const Name** grown = static_cast<const Name**>(heap_alloc_or_die(sizeof(Name*) * new_count));
    memset(grown, 0, sizeof(Name*) * new_count);
    for (uint32_t i = 0; i < slot_count; i++) {
        const Name* n = slots[i];
        if (!n) continue;
        uint32_t j = n->hash & (new_count - 1);
        while (grown[j]) j = (j + 1) & (new_count - 1);
        // Only pointers move, so a Name handed out earlier keeps its address. Stored names are
        // distinct, so no text is compared here.
        grown[j] = n;
    }
    heap_free(slots);
    slots = grown;
    slot_count = new_count;
}

// The slot holding these bytes, or the empty slot where they would go.
const Name** probe(const char* text, int32_t length, uint32_t hash) {
    uint32_t i = hash & (slot_count - 1);
    while (const Name* n = slots[i]) {
        if (n->hash == hash && n->length == length && memcmp(n->text, text, static_cast<size_t>(length)) == 0)
            return &slots[i];
        i = (i + 1) & (slot_count - 1);
    }
    return &slots[i];
}

}  // namespace

uint32_t hash_bytes(const char* text, int32_t length) {
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < length; i++) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 16777619u;
    }
    return h;
}

const Name* intern_name(const char* text, int32_t length) {
    // Growing comes before probing because it replaces the array the probed slot points into. With
    // 1024 slots the 513th name doubles the set, as 513 * 2 exceeds 1024.
    if ((used + 1) * 2 > slot_count) grow_set();
    uint32_t hash = hash_bytes(text, length);
    const Name** slot = probe(text, length, hash);
    if (*slot) return *slot;
    Name* n = static_cast<Name*>(alloc_or_die(sizeof(Name) + static_cast<uint64_t>(length) + 1));
    n->hash = hash;
    n->length = length;
    memcpy(n->text, text, static_cast<size_t>(length));
    n->text[length] = 0;
    *slot = n;
    used++;
    return n;
}

const Name* intern_cstr(const char* text) { return intern_name(text, static_cast<int32_t>(strlen(text))); }

const Name* find_name(const char* text, int32_t length) {
    // Before the first interning there is no array to probe.
    if (slot_count == 0) return nullptr;
    return *probe(text, length, hash_bytes(text, length));
}
