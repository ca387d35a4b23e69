#!/usr/bin/env bash
# Installs what is missing, builds and runs the tests.
#   tools/test.sh              the normal build, in build/
#   tools/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   tools/test.sh --tsan       ThreadSanitizer, in build-tsan/: the tests of the code that
#                              runs on several threads (the file store and its workers, the
#                              monetization facade), built with clang; any race fails the run
# SLIME_JOBS sets the parallelism of the tests and of the --tsan build (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${SLIME_JOBS:-$(nproc)}"
# strace: the slime-save sweep fails and ends the tool at each of its calls.
# lintian and appstream: the installed-program test checks the package with them.
"$root/tools/setup.sh" xvfb clang libclang-rt-14-dev strace lintian appstream
run=()
only=()
case "${1:-}" in
  --sanitize)
    dir="$root/build-asan"
    "$root/tools/build.sh" "$dir" -DSLIME_SANITIZE=ON -DSLIME_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
    ;;
  --tsan)
    dir="$root/build-tsan"
    tsan=(-fsanitize=thread -fno-omit-frame-pointer)
    cmake -S "$root" -B "$dir" -G Ninja -DSLIME_WERROR=ON -DSLIME_BENCH=OFF -DSLIME_DESKTOP=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="${tsan[*]}" -DCMAKE_C_FLAGS="${tsan[*]}" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
    # Only what the threaded tests need: their suites and the tool they run.
    cmake --build "$dir" -j"$jobs" --target test_persistence test_monetization slime-save
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
    # Older ThreadSanitizer runtimes cannot map their shadow memory under a
    # fully randomised address space.
    if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
      run=(setarch "$(uname -m)" -R)
    fi
    # Exactly the tests of the programs built above, by their gtest suites.
    suites=$(for t in test_persistence test_monetization; do "${run[@]}" "$dir/$t" --gtest_list_tests; done |
      sed -n 's/^\([^ #][^ ]*\)\.\( .*\)\{0,1\}$/\1/p' | sort -u | paste -sd'|')
    only=(-R "^($suites)\.")
    ;;
  "")
    dir="$root/build"
    "$root/tools/build.sh" "$dir"
    ;;
  *)
    echo "usage: tools/test.sh [--sanitize | --tsan]" >&2
    exit 2
    ;;
esac
"${run[@]}" ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 300 "${only[@]}"
