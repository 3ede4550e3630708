// Integer conversion used by builtins that need an integer from a num:
// truncation toward zero to a signed 32-bit integer, with NaN, the
// infinities and every out-of-range value giving INT32_MIN.
#pragma once

#include <cstdint>

inline int32_t num_to_int32(double x) {
    // Negated comparisons so that NaN takes the out-of-range branch.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(x);
}

// Truncation toward zero to a signed 64-bit integer; NaN and values outside
// the range give INT64_MIN.
inline int64_t num_to_int64(double x) {
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(x);
}
