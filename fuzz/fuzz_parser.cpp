// Fuzz target for the parser: any bytes, cut at their first zero byte, must
// parse to a tree without a crash, a sanitizer report or a hang.
//
// The parse runs on the fuzzer's own thread under a stack guard of 4 MiB,
// well inside the usual 8 MiB main stack, so nesting deeper than that ends
// with the fatal stack message rather than an overflow. At the default
// -max_len of 4096 bytes no input nests deep enough to reach the guard.
// Trees are never freed, so run it with -detect_leaks=0.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/interp.h"
#include "parser/parser.h"
#include "runtime/memory.h"
#include "runtime/stack.h"

namespace {
constexpr size_t FUZZ_STACK = size_t{4} << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool guarded = false;
    if (!guarded) {
        stack_guard_init(FUZZ_STACK);
        guarded = true;
    }
    TempBuffer text(size + 1);
    if (size) memcpy(text.data, data, size);
    text.data[size] = 0;
    interp.source = text.data;
    interp.cursor = 0;
    parse_program();
    interp.source = nullptr;
    interp.cursor = 0;
    return 0;
}
