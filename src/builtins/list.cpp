// List builtins: concatenation, all-but-last, map, filter, fold, reversal and
// wrapping. None changes its argument or copies an item; a result list holds
// the very item values of its input. Wrong kinds give a fresh empty list (or
// the fold's initial value) instead of an error.
#include "builtins/builtin.h"
#include "eval/eval.h"
#include "runtime/container.h"
#include "runtime/render.h"

namespace {

void append_items(Value result, Value source) {
    if (!is_list(source)) return;
    const List* l = as_list(source);
    for (int32_t i = 0; i < l->count; i++) list_append(result, l->items[i]);
}

Value builtin_trl_cat(Value* args, int32_t) {
    Value result = make_list();
    append_items(result, args[0]);
    append_items(result, args[1]);
    return result;
}

Value builtin_trl_but(Value* args, int32_t) {
    Value result = make_list();
    if (is_list(args[0])) {
        const List* l = as_list(args[0]);
        for (int32_t i = 0; i + 1 < l->count; i++) list_append(result, l->items[i]);
    }
    return result;
}

// The callback walks read the list's count and items before every step, so
// items the function appends are visited and replaced items are seen anew.
Value builtin_trl_map(Value* args, int32_t) {
    Value list = args[0], fn = args[1];
    Value result = make_list();
    if (!is_list(list) || !is_fn(fn)) return result;
    for (int32_t i = 0; i < as_list(list)->count; i++) {
        Value argv[1] = {as_list(list)->items[i]};
        list_append(result, call_value(fn, argv, 1));
    }
    return result;
}

Value builtin_trl_fil(Value* args, int32_t) {
    Value list = args[0], fn = args[1];
    Value result = make_list();
    if (!is_list(list) || !is_fn(fn)) return result;
    for (int32_t i = 0; i < as_list(list)->count; i++) {
        Value argv[1] = {as_list(list)->items[i]};
        if (value_truthy(call_value(fn, argv, 1))) list_append(result, argv[0]);
    }
    return result;
}

Value builtin_trl_red(Value* args, int32_t) {
    Value list = args[0], acc = args[1], fn = args[2];
    if (!is_list(list) || !is_fn(fn)) return acc;
    for (int32_t i = 0; i < as_list(list)->count; i++) {
        Value argv[2] = {acc, as_list(list)->items[i]};
        acc = call_value(fn, argv, 2);
    }
    return acc;
}

Value builtin_trl_rev(Value* args, int32_t) {
    Value result = make_list();
    if (is_list(args[0])) {
        const List* l = as_list(args[0]);
        for (int32_t i = l->count - 1; i >= 0; i--) list_append(result, l->items[i]);
    }
    return result;
}

Value builtin_trl_lst(Value* args, int32_t) {
    if (is_list(args[0])) return args[0];
    Value result = make_list();
    list_append(result, args[0]);
    return result;
}

const BuiltinEntry ENTRIES[] = {
    {"trl.cat", COUNT_EXACTLY, 2, builtin_trl_cat},
    {"trl.but", COUNT_EXACTLY, 1, builtin_trl_but},
    {"trl.map", COUNT_EXACTLY, 2, builtin_trl_map},
    {"trl.fil", COUNT_EXACTLY, 2, builtin_trl_fil},
    {"trl.red", COUNT_EXACTLY, 3, builtin_trl_red},
    {"trl.rev", COUNT_EXACTLY, 1, builtin_trl_rev},
    {"trl.lst", COUNT_EXACTLY, 1, builtin_trl_lst},
};

}  // namespace

const BuiltinFamily LIST_BUILTINS = BUILTIN_FAMILY(ENTRIES);
