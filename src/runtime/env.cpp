// Scopes and the pool of recycled call scopes.
#include "runtime/env.h"

#include "runtime/memory.h"

namespace {

constexpr int32_t SCOPE_FIRST_CAPACITY = 8;
constexpr int32_t INLINE_SLOTS = 4;

Env* free_scopes = nullptr;  // linked through `parent`

void env_init(Env* env, Env* parent) {
    env->parent = parent;
    // The table points into this same Env, so a scope must not be copied or moved bytewise.
    table_init(&env->table, env->inline_slots, INLINE_SLOTS);
    env->captured = false;
}

}  // namespace

Env* env_new(Env* parent) {
    Env* env = static_cast<Env*>(alloc_or_die(sizeof(Env)));
    env_init(env, parent);
    return env;
}

Env* env_new_call(Env* parent) {
    Env* env = free_scopes;
    if (env) {
        // Unlink before env_init, which overwrites the `parent` that holds the list's next entry.
        free_scopes = env->parent;
    } else {
        env = static_cast<Env*>(alloc_or_die(sizeof(Env)));
    }
    env_init(env, parent);
    return env;
}

// A captured scope stays out of the pool, since reuse would overwrite bindings still reachable.
// After any other release the caller must drop `env`: its `parent` is now the pool's link.
void env_release_call(Env* env) {
    if (env->captured) return;
    // Only the heap parts go; env_new_call sets every field again.
    if (env->table.slots_on_heap) heap_free(env->table.slots);
    if (env->table.index) heap_free(env->table.index);
    env->parent = free_scopes;
    free_scopes = env;
}

void env_define(Env* env, const Name* name, Value value) {
    table_put(&env->table, name, value, SCOPE_FIRST_CAPACITY);
}

void env_bind_params(Env* env, const Name* const* params, const Value* args, int32_t count) {
    Table& t = env->table;
    // Only an untouched scope qualifies, as the loop writes slots without table_put.
    if (count <= INLINE_SLOTS && t.count == 0 && t.slots == env->inline_slots) {
        // The common case: few parameters straight into the inline slots.
        for (int32_t i = 0; i < count; i++) {
            // A repeated parameter shares one slot and the last argument wins: (a, a) called with
            // 1, 2 leaves a = 2.
            int32_t j = 0;
            while (j < t.count && t.slots[j].name != params[i]) j++;
            if (j == t.count) t.slots[t.count++] = Binding{params[i], Value{}};
            t.slots[j].value = args[i];
        }
        return;
    }
    for (int32_t i = 0; i < count; i++) env_define(env, params[i], args[i]);
}

// Does no lookup, so the caller must know the name is not yet bound in this scope.
void env_define_new(Env* env, const Name* name, Value value) {
    table_append(&env->table, name, value, SCOPE_FIRST_CAPACITY);
}

// The innermost binding wins. The pointer leads into a table's slots, so use it before that scope
// gains names or is released.
Value* env_lookup(Env* env, const Name* name) {
    for (; env; env = env->parent)
        if (Binding* b = table_find(&env->table, name)) return &b->value;
    return nullptr;
}

void env_set(Env* env, const Name* name, Value value) {
    if (Value* bound = env_lookup(env, name)) {
        *bound = value;
        return;
    }
    // The failed lookup covered `env` too, so appending can't duplicate. The new name lands in
    // `env` itself, not in an outer scope.
    table_append(&env->table, name, value, SCOPE_FIRST_CAPACITY);
}
