// The evaluator: one recursive walk over the syntax tree.
#pragma once

#include <cstdint>

#include "parser/node.h"
#include "runtime/env.h"
#include "runtime/value.h"

// Evaluates a node (null gives nil) in a scope; never yields the internal
// return marker.
Value eval_node(const Node* node, Env* env);

// Evaluates a whole program or module block; markers that reach the top end
// it silently.
void eval_program(const Node* block, Env* env);

// Calls a fn value with arguments (args may be null when count is 0); a
// return pair that the body yields is unwrapped.
Value call_value(Value fn, Value* args, int32_t count);
