// Shared between the evaluator's units: the flow-carrying evaluation and the
// internal return marker.
#pragma once

#include "eval/eval.h"

// `ret` yields this marker and leaves its value in pending_return; blocks,
// `if` and loops pass it up and call_value takes the value. Only when a
// return escapes into data (an `if` with a `ret` used as an expression) is
// the observable return pair built. Scripts never see the marker itself.
extern const Value RETURN_MARKER;
extern Value pending_return;

// Like eval_node, but may yield RETURN_MARKER: for statements, bodies and
// whole programs, whose results only blocks, loops and calls look at.
Value eval_flow(const Node* node, Env* env);

// True for the values that end a statement sequence: the loop signals, the
// return marker and anything shaped like a return pair.
inline bool ends_sequence(Value v) {
    if (is_str(v)) return v == BREAK_SIGNAL || v == CONTINUE_SIGNAL || v == RETURN_MARKER;
    return is_list(v) && is_return_pair(v);
}

Value eval_ident(const Node* node, Env* env);

// Evaluates an operand, taking the two commonest leaves (a number literal,
// a name) without a trip through the dispatcher.
inline Value eval_operand(const Node* node, Env* env) {
    if (node) {
        if (node->kind == NODE_NUM) return make_num(node->number);
        if (node->kind == NODE_IDENT) return eval_ident(node, env);
    }
    return eval_node(node, env);
}

Value eval_binary(const Node* node, Env* env);
Value eval_unary(const Node* node, Env* env);
Value eval_call(const Node* node, Env* env);
Value eval_func(const Node* node, Env* env);
