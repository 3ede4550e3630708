// The evaluator's dispatcher and the node kinds that make or touch data:
// literals, names, list and object literals, indexing, field access, the
// three assignment forms and `use`.
#include "eval/eval.h"

#include "driver/interp.h"
#include "driver/module.h"
#include "eval/eval_internal.h"
#include "runtime/container.h"
#include "runtime/number.h"
#include "runtime/output.h"
#include "runtime/stack.h"

namespace {

// Ends the process rather than raising a script error; the file shows as "?" while no source is
// current.
[[noreturn]] void undefined_name(const Name* name) {
    const char* file = interp.current_file[0] ? interp.current_file : "?";
    fatal_exitf("ovarn-min: undefined: %s (in %s)\n", name->text, file);
}

// Elements run from left to right. They go through eval_node, so a `ret` inside an element arrives
// as a return pair and not as the internal marker.
Value eval_list(const Node* node, Env* env) {
    Value list = make_list_sized(node->count);
    for (int32_t i = 0; i < node->count; i++) list_append(list, eval_node(node->items[i], env));
    return list;
}

Value eval_object(const Node* node, Env* env) {
    Value obj = make_obj();
    for (int32_t i = 0; i < node->count; i++) obj_put(obj, node->keys[i], eval_node(node->values[i], env));
    return obj;
}

// A str or lst position: truncated to 32 bits, negatives counted from the
// end once; -1 when it selects nothing.
int32_t element_position(Value key, int32_t length) {
    // With length 3, key -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and 3 is past the end,
    // so both of these select nothing.
    int64_t position = num_to_int32(as_num(key));
    if (position < 0) position += length;
    return position >= 0 && position < length ? static_cast<int32_t>(position) : -1;
}

// The target is evaluated before the key. A key of the wrong type, or a target that can't be
// indexed, gives nil instead of an error.
Value eval_index(const Node* node, Env* env) {
    Value target = eval_node(node->target, env);
    Value key = eval_node(node->key, env);
    if (is_num(key)) {
        if (is_list(target)) {
            const List* l = as_list(target);
            int32_t p = element_position(key, l->count);
            return p < 0 ? NIL_VALUE : l->items[p];
        }
        if (is_str(target)) {
            const Str* s = as_str(target);
            int32_t p = element_position(key, s->length);
            // Strings are indexed by byte, not by character. The cast keeps bytes of 128 and above
            // from turning negative where char is signed.
            return p < 0 ? NIL_VALUE : byte_str(static_cast<unsigned char>(s->text[p]));
        }
        return NIL_VALUE;
    }
    if (is_obj(target) && is_str(key)) return obj_get_bytes(target, str_terminated(as_str(key)));
    return NIL_VALUE;
}

Value eval_field(const Node* node, Env* env) {
    Value target = eval_node(node->target, env);
    return is_obj(target) ? obj_get(target, node->field) : NIL_VALUE;
}

Value eval_assign(const Node* node, Env* env) {
    // The value comes first, so in an assignment that reads its own name the right side still sees
    // the old binding.
    Value v = eval_node(node->value, env);
    env_set_hinted(env, node->name, v, &lookup_hints[node->hint]);
    return v;
}

Value eval_field_assign(const Node* node, Env* env) {
    Value target;
    if (node->target && node->target->kind == NODE_IDENT) {
        // A field assigned on an unbound or nil name creates that name's object.
        Value* bound = env_lookup(env, node->target->name);
        if (!bound || is_nil(*bound)) {
            target = make_obj();
            // Bound before the right side runs, so that expression already sees the new empty
            // object under this name.
            env_set(env, node->target->name, target);
        } else {
            target = *bound;
        }
    } else {
        // Only a plain name gets an object created for it. With `a.b.c`, a nil `a.b` stays nil and
        // nothing is stored.
        target = eval_node(node->target, env);
    }
    Value v = eval_node(node->value, env);
    // For a target that isn't an object the store is skipped, yet the value has been evaluated and
    // is still the result.
    if (is_obj(target)) obj_put(target, node->field, v);
    return v;
}

// Evaluates target, key and value in that order, so side effects of all three happen even when
// nothing is stored.
Value eval_index_assign(const Node* node, Env* env) {
    Value target = eval_node(node->target, env);
    Value key = eval_node(node->key, env);
    Value v = eval_node(node->value, env);
    if (is_obj(target) && is_str(key)) {
        obj_put_bytes(target, str_terminated(as_str(key)), v);
    } else if (is_list(target) && is_num(key)) {
        // No counting from the end here, and the list never grows.
        List* l = as_list(target);
        int32_t position = num_to_int32(as_num(key));
        // The count is read after the value has been evaluated, so a right side that appends to
        // this list is taken into account. With three items, positions -1 and 3 both store
        // nothing.
        if (position >= 0 && position < l->count) l->items[position] = v;
    }
    return v;
}

}  // namespace

Value eval_ident(const Node* node, Env* env) {
    if (Value* bound = env_lookup_hinted(env, node->name, &lookup_hints[node->hint])) return *bound;
    // An unbound name that starts with two underscores reads as nil, so a script can test for an
    // optional one such as `__ovarn_lib`. This covers reads only: eval_call looks up a called name
    // itself and ends the process when it is unbound.
    if (node->name->length >= 2 && node->name->text[0] == '_' && node->name->text[1] == '_') return NIL_VALUE;
    undefined_name(node->name);
}

Value eval_node(const Node* node, Env* env) {
    if (!node) return NIL_VALUE;
    // Nested expressions recurse through here, so checking at each node catches deep nesting even
    // without function calls.
    stack_check();
    switch (node->kind) {
    case NODE_NUM: return make_num(node->number);
    case NODE_STR: return node->literal;
    case NODE_BOOL: return make_bool(node->truth != 0);
    case NODE_NIL: return NIL_VALUE;
    case NODE_IDENT: return eval_ident(node, env);
    case NODE_LIST: return eval_list(node, env);
    case NODE_OBJECT: return eval_object(node, env);
    case NODE_BINARY: return eval_binary(node, env);
    case NODE_UNARY: return eval_unary(node, env);
    case NODE_CALL: return eval_call(node, env);
    case NODE_ASSIGN: return eval_assign(node, env);
    case NODE_FIELD_ASSIGN: return eval_field_assign(node, env);
    case NODE_INDEX_ASSIGN: return eval_index_assign(node, env);
    case NODE_FUNC: return eval_func(node, env);
    case NODE_INDEX: return eval_index(node, env);
    case NODE_FIELD: return eval_field(node, env);
    // The module's exports are bound in `env` as a side effect; the expression itself is nil.
    case NODE_USE: use_module(node->module, env); return NIL_VALUE;
    // Loop signals are ordinary values, which eval_block and the loops recognize by comparison.
    case NODE_BREAK: return BREAK_SIGNAL;
    case NODE_CONTINUE: return CONTINUE_SIGNAL;
    case NODE_BLOCK:
    case NODE_IF:
    case NODE_WHILE:
    case NODE_FOREACH:
    case NODE_RETURN: {
        Value v = eval_flow(node, env);
        // The value is taken from pending_return at once, since a later `ret` overwrites that
        // single slot. The pair carries it as data, and call_value unwraps it if it becomes a
        // body's result.
        return v == RETURN_MARKER ? make_return_pair(pending_return) : v;
    }
    }
    return NIL_VALUE;
}

// Calls eval_flow directly, so a top-level `ret` ends the block without a return pair being built
// for a result that is dropped.
void eval_program(const Node* block, Env* env) { eval_flow(block, env); }
