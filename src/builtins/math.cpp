// Math builtins: one IEEE double operation each. A one-argument builtin
// given anything but a num answers 0 without applying its operation; `pow`,
// `max` and `min` count a non-num operand as 0.
#include <cmath>

#include "builtins/builtin.h"

namespace {

template <double (*operation)(double)>
Value unary_math(Value* args, int32_t) {
    return is_num(args[0]) ? make_num(operation(as_num(args[0]))) : make_num(0);
}

double floor_of(double x) { return std::floor(x); }
double ceil_of(double x) { return std::ceil(x); }
double abs_of(double x) { return std::fabs(x); }
double sqrt_of(double x) { return std::sqrt(x); }
double log_of(double x) { return std::log(x); }

Value builtin_pow(Value* args, int32_t) { return make_num(std::pow(num_or_zero(args[0]), num_or_zero(args[1]))); }

// Plain IEEE comparisons: a NaN operand or two equal operands give b.
Value builtin_max(Value* args, int32_t) {
    double a = num_or_zero(args[0]), b = num_or_zero(args[1]);
    return make_num(a > b ? a : b);
}

Value builtin_min(Value* args, int32_t) {
    double a = num_or_zero(args[0]), b = num_or_zero(args[1]);
    return make_num(a < b ? a : b);
}

const BuiltinEntry ENTRIES[] = {
    {"flo", COUNT_EXACTLY, 1, unary_math<floor_of>},
    {"cel", COUNT_EXACTLY, 1, unary_math<ceil_of>},
    {"abs", COUNT_EXACTLY, 1, unary_math<abs_of>},
    {"sqr", COUNT_EXACTLY, 1, unary_math<sqrt_of>},
    {"pow", COUNT_EXACTLY, 2, builtin_pow},
    {"log", COUNT_EXACTLY, 1, unary_math<log_of>},
    {"max", COUNT_EXACTLY, 2, builtin_max},
    {"min", COUNT_EXACTLY, 2, builtin_min},
};

}  // namespace

const BuiltinFamily MATH_BUILTINS = BUILTIN_FAMILY(ENTRIES);
