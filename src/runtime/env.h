// Scopes: ordered bindings and a link to the enclosing scope. Lookup walks
// the parent chain; names are interned, so comparison is by pointer. A call
// scope that no function value captured is recycled when its call returns:
// nothing can reach it any more.
#pragma once

#include "runtime/table.h"

struct Env {
    Env* parent;
    Table table;
    bool captured;  // a function literal was evaluated in this scope
    Binding inline_slots[4];
};

// A new permanent scope (global scope, module scopes, exports).
Env* env_new(Env* parent);

// A call scope; env_release_call hands it back when the call returns.
Env* env_new_call(Env* parent);
void env_release_call(Env* env);

// Binds in this scope alone: replaces an existing binding or appends one.
void env_define(Env* env, const Name* name, Value value);

// Binds parameters in order into a fresh call scope; a name that occurs
// twice ends with the later argument.
void env_bind_params(Env* env, const Name* const* params, const Value* args, int32_t count);

// Binds a name the scope is known not to hold yet (no search).
void env_define_new(Env* env, const Name* name, Value value);

// The bound value along the chain, or null when no scope binds the name.
Value* env_lookup(Env* env, const Name* name);

// Replaces the nearest binding along the chain; without one, binds in `env`.
void env_set(Env* env, const Name* name, Value value);

// The same two, given a guess of the name's slot in the innermost scope. A
// right guess skips the search; the guess is updated whenever the name is
// found in the innermost scope.
inline Value* env_lookup_hinted(Env* env, const Name* name, int32_t* hint) {
    Table& t = env->table;
    uint32_t slot = static_cast<uint32_t>(*hint);
    if (slot < static_cast<uint32_t>(t.count) && t.slots[slot].name == name) return &t.slots[slot].value;
    if (Binding* b = table_find(&t, name)) {
        *hint = static_cast<int32_t>(b - t.slots);
        return &b->value;
    }
    return env->parent ? env_lookup(env->parent, name) : nullptr;
}

inline void env_set_hinted(Env* env, const Name* name, Value value, int32_t* hint) {
    if (Value* bound = env_lookup_hinted(env, name, hint)) {
        *bound = value;
        return;
    }
    env_define_new(env, name, value);
}
