// Calls and function values. The builtin a call site reaches was decided
// when the call was parsed (its name and argument count are fixed there);
// otherwise the callee is looked up or evaluated and called with a fresh
// scope whose parent is the function's closure.
#include "driver/interp.h"
#include "eval/eval_internal.h"
#include "runtime/memory.h"
#include "runtime/output.h"
#include "runtime/stack.h"

namespace {

constexpr int32_t STACK_ARGS = 8;

// Argument storage: on the stack for small counts.
struct ArgumentArray {
    Value small[STACK_ARGS];
    Value* items;
    explicit ArgumentArray(int32_t count)
        : items(count <= STACK_ARGS ? small
                                    : static_cast<Value*>(heap_alloc_or_die(sizeof(Value) * static_cast<uint64_t>(count)))) {}
    ~ArgumentArray() {
        if (items != small) heap_free(items);
    }
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;
};

// Hands a call scope back when the call ends, also when an error unwinds it.
struct CallScope {
    Env* env;
    ~CallScope() { env_release_call(env); }
};

}  // namespace

Value eval_func(const Node* node, Env* env) {
    Fn* f = static_cast<Fn*>(alloc_or_die(sizeof(Fn)));
    f->func = node;
    f->closure = env;
    f->native = nullptr;
    env->captured = true;  // the scope now outlives any call that made it
    return fn_value(f);
}

Value call_value(Value fn, Value* args, int32_t count) {
    Fn* f = as_fn(fn);
    if (f->native) return f->native(args, count);
    stack_check();
    const Node* func = f->func;
    CallScope scope{env_new_call(f->closure)};
    int32_t bound = count < func->param_count ? count : func->param_count;
    env_bind_params(scope.env, func->params, args, bound);
    Value v = eval_flow(func->body, scope.env);
    if (v == RETURN_MARKER) return pending_return;
    if (is_return_pair(v)) return as_list(v)->items[1];
    return v;
}

Value eval_call(const Node* node, Env* env) {
    int32_t count = node->arg_count;
    ArgumentArray args(count);
    for (int32_t i = 0; i < count; i++) args.items[i] = eval_operand(node->args[i], env);
    if (node->builtin) return node->builtin(args.items, count);
    if (node->name) {
        Value* bound = env_lookup(env, node->name);
        if (!bound) fatal_exitf("ovarn-min: undefined: %s\n", node->name->text);
        if (!is_fn(*bound)) fatal_exitf("ovarn-min: not callable: %s\n", node->name->text);
        return call_value(*bound, args.items, count);
    }
    Value callee = eval_node(node->callee, env);
    if (!is_fn(callee)) fatal_exit("ovarn-min: not callable: <expr>\n", 1);
    return call_value(callee, args.items, count);
}
