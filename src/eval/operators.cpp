// Operators: arithmetic treats every non-number as 0, `+` concatenates as
// soon as either side is a str (and joins two lists), comparisons and the
// logical operators always answer with a boolean.
#include <cmath>

#include "eval/eval_internal.h"
#include "runtime/container.h"
#include "runtime/error.h"
#include "runtime/memory.h"
#include "runtime/render.h"

namespace {

bool values_equal(Value a, Value b) {
    if (is_num(a) || is_num(b)) return is_num(a) && is_num(b) && as_num(a) == as_num(b);
    if (value_tag(a) != value_tag(b)) return false;
    if (is_str(a)) return views_equal(str_terminated(as_str(a)), str_terminated(as_str(b)));
    return a == b;  // nil, booleans by value; lists, objects and functions by identity
}

// Renders v into `out` unless it is a str or a num, which need no builder;
// returns the view of its text.
StrView render_operand(Value v, TextBuilder& out, char number[64]) {
    if (is_str(v)) return str_terminated(as_str(v));
    if (is_num(v)) return StrView{number, render_number(as_num(v), number)};
    render_value(out, v);
    return StrView{out.data, static_cast<int32_t>(out.size)};
}

Value concat_text(Value left, Value right) {
    TextBuilder right_text;
    char right_number[64];
    StrView r = render_operand(right, right_text, right_number);
    if (right_text.size >= INT32_MAX) out_of_memory();
    // A str with no zero byte is its own rendering, so it can be extended in place.
    if (is_str(left) && str_terminated(as_str(left)).size == as_str(left)->length)
        return str_concat(left, r.data, r.size);
    TextBuilder left_text;
    char left_number[64];
    StrView l = render_operand(left, left_text, left_number);
    return str_concat_bytes(l.data, l.size, r.data, r.size);
}

Value concat_lists(const List* a, const List* b) {
    int64_t total = static_cast<int64_t>(a->count) + b->count;
    if (total >= INT32_MAX) out_of_memory();
    Value joined = make_list_sized(static_cast<int32_t>(total));
    List* j = as_list(joined);
    for (int32_t i = 0; i < a->count; i++) j->items[j->count++] = a->items[i];
    for (int32_t i = 0; i < b->count; i++) j->items[j->count++] = b->items[i];
    return joined;
}

// The remainder as fmod gives it (the sign of the left number). Integral
// operands that doubles hold exactly take the integer path, which gives the
// same result far faster than the general algorithm.
double remainder_of(double l, double r) {
    constexpr double EXACT = 9007199254740992.0;  // 2^53
    if (l > -EXACT && l < EXACT && r > -EXACT && r < EXACT && r != 0.0) {
        int64_t li = static_cast<int64_t>(l);
        int64_t ri = static_cast<int64_t>(r);
        if (static_cast<double>(li) == l && static_cast<double>(ri) == r) {
            int64_t rem = li % ri;
            return rem == 0 ? std::copysign(0.0, l) : static_cast<double>(rem);
        }
    }
    return std::fmod(l, r);
}

[[gnu::always_inline]] inline Value arithmetic(uint8_t op, double l, double r) {
    switch (op) {
    case OP_ADD: return make_num(l + r);
    case OP_SUB: return make_num(l - r);
    case OP_MUL: return make_num(l * r);
    case OP_DIV:
        if (r == 0.0) script_raise("division by zero");
        return make_num(l / r);
    case OP_MOD: return make_num(remainder_of(l, r));
    case OP_LT: return make_bool(l < r);
    case OP_GT: return make_bool(l > r);
    case OP_LE: return make_bool(l <= r);
    case OP_GE: return make_bool(l >= r);
    }
    return NIL_VALUE;
}

}  // namespace

Value eval_binary(const Node* node, Env* env) {
    Value left = eval_operand(node->left, env);
    uint8_t op = node->op;
    if (op == OP_OR) {
        if (value_truthy(left)) return TRUE_VALUE;
        return make_bool(value_truthy(eval_node(node->right, env)));
    }
    if (op == OP_AND) {
        if (!value_truthy(left)) return FALSE_VALUE;
        return make_bool(value_truthy(eval_node(node->right, env)));
    }
    Value right = eval_operand(node->right, env);
    if (is_num(left) && is_num(right)) {
        if (op == OP_EQ) return make_bool(as_num(left) == as_num(right));
        if (op == OP_NE) return make_bool(as_num(left) != as_num(right));
        return arithmetic(op, as_num(left), as_num(right));
    }
    if (op == OP_EQ) return make_bool(values_equal(left, right));
    if (op == OP_NE) return make_bool(!values_equal(left, right));
    if (op == OP_ADD) {
        if (is_str(left) || is_str(right)) return concat_text(left, right);
        if (is_list(left) && is_list(right)) return concat_lists(as_list(left), as_list(right));
    }
    return arithmetic(op, num_or_zero(left), num_or_zero(right));
}

Value eval_unary(const Node* node, Env* env) { return make_bool(!value_truthy(eval_node(node->operand, env))); }
