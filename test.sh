#!/usr/bin/env bash
# Builds the interpreter and runs every test: the unit tests and the script
# tests in the release build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of the parser fuzzer when
# clang is available (FUZZ_SECONDS, default 30; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

echo "== release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build
(cd build && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVARN_SANITIZE=ON >/dev/null
ninja -C build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$jobs")

seconds=${FUZZ_SECONDS:-30}
if [ "$seconds" != 0 ] && command -v clang++ >/dev/null; then
  echo "== parser fuzzing for ${seconds}s"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVARN_FUZZ=ON -DOVARN_TESTS=OFF >/dev/null
  ninja -C build-fuzz fuzz_parser
  mkdir -p build-fuzz/corpus
  # Trees are never freed, so leak detection is off and memory is capped.
  ASAN_OPTIONS=detect_leaks=0 build-fuzz/fuzz_parser -max_total_time="$seconds" -max_len=4096 \
    -rss_limit_mb=8192 -detect_leaks=0 \
    build-fuzz/corpus tests/scripts >build-fuzz/fuzz.log 2>&1 || { tail -50 build-fuzz/fuzz.log; exit 1; }
  tail -3 build-fuzz/fuzz.log
fi
echo "== all tests passed"
