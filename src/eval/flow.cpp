// Control flow: statement sequences, `if` with its arms, `whl`, `lop`, and
// `brk`, `cnt` and `ret`, whose markers travel back as ordinary results
// until a loop or a call acts on them.
#include "eval/eval_internal.h"
#include "runtime/render.h"
#include "runtime/stack.h"

namespace {

constexpr char RETURN_MARKER_TEXT[] = "__ret__";
Str RETURN_MARKER_STR{7, 1, 0, RETURN_MARKER_TEXT};

// Kinds whose value may be the return marker.
bool carries_flow(const Node* node) {
    switch (node->kind) {
    case NODE_BLOCK:
    case NODE_IF:
    case NODE_WHILE:
    case NODE_FOREACH:
    case NODE_RETURN: return true;
    default: return false;
    }
}

Value eval_block(const Node* node, Env* env) {
    Value v = NIL_VALUE;
    for (int32_t i = 0; i < node->count; i++) {
        const Node* stmt = node->stmts[i];
        v = stmt && carries_flow(stmt) ? eval_flow(stmt, env) : eval_node(stmt, env);
        if (ends_sequence(v)) return v;
    }
    return v;
}

Value eval_if(const Node* node, Env* env) {
    if (value_truthy(eval_node(node->cond, env))) return eval_flow(node->then_body, env);
    for (int32_t i = 0; i < node->elif_count; i++)
        if (value_truthy(eval_node(node->elif_conds[i], env))) return eval_flow(node->elif_bodies[i], env);
    return node->else_body ? eval_flow(node->else_body, env) : NIL_VALUE;
}

// What one loop iteration's value means: true when the loop ends, with the
// loop's result in *result.
bool iteration_ends_loop(Value body_value, Value* result) {
    if (body_value == BREAK_SIGNAL) {
        *result = NIL_VALUE;
        return true;
    }
    if (body_value == CONTINUE_SIGNAL) {
        *result = NIL_VALUE;  // a loop never yields the continue signal
        return false;
    }
    *result = body_value;
    return body_value == RETURN_MARKER || is_return_pair(body_value);
}

Value eval_while(const Node* node, Env* env) {
    Value result = NIL_VALUE;
    while (value_truthy(eval_node(node->cond, env)))
        if (iteration_ends_loop(eval_flow(node->body, env), &result)) break;
    return result;
}

Value eval_foreach(const Node* node, Env* env) {
    Value iterable = eval_node(node->iterable, env);
    Value result = NIL_VALUE;
    if (!is_list(iterable)) return result;
    // The count is read again before every step: items appended by the body
    // are visited too.
    const List* list = as_list(iterable);
    for (int32_t i = 0; i < list->count; i++) {
        env_set(env, node->var, list->items[i]);
        if (iteration_ends_loop(eval_flow(node->body, env), &result)) break;
    }
    return result;
}

}  // namespace

const Value RETURN_MARKER = str_value(&RETURN_MARKER_STR);
Value pending_return = NIL_VALUE;

Value eval_flow(const Node* node, Env* env) {
    if (!node) return NIL_VALUE;
    switch (node->kind) {
    case NODE_BLOCK: stack_check(); return eval_block(node, env);
    case NODE_IF: stack_check(); return eval_if(node, env);
    case NODE_WHILE: stack_check(); return eval_while(node, env);
    case NODE_FOREACH: stack_check(); return eval_foreach(node, env);
    case NODE_RETURN:
        pending_return = eval_node(node->value, env);
        return RETURN_MARKER;
    default: return eval_node(node, env);
    }
}
