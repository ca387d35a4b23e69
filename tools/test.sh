#!/usr/bin/env bash
# Installs what is missing, builds and runs the tests.
#   tools/test.sh              the normal build, in build/
#   tools/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh" xvfb clang libclang-rt-14-dev
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  "$root/tools/build.sh" "$dir" -DSLIME_SANITIZE=ON -DSLIME_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir="$root/build"
  "$root/tools/build.sh" "$dir"
fi
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --timeout 300
