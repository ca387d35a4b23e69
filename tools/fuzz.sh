#!/usr/bin/env bash
# Builds the two fuzzers of the saved-file paths with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each in turn:
#   read_path_fuzzer   (tests/fuzz/read_path_fuzzer.cpp)   what reading a file passes through
#   write_path_fuzzer  (tests/fuzz/write_path_fuzzer.cpp)  JSON text written and read back
#
#   tools/fuzz.sh [SECONDS]     run for SECONDS in all (default 30), shared evenly
#
# The build, each fuzzer's growing corpus (corpus/ for the read path,
# corpus-write/ for the write path) and any crash input go to build-fuzz/ (or
# $FUZZ_BUILD_DIR). The corpora start from the saved-file fixtures. At most
# FUZZ_JOBS (default: every core) compilers run at once. Exits non-zero when
# the build fails or a fuzzer finds a crash, a leak, a sanitizer report or a
# broken property.
set -euo pipefail

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS must be a positive whole number, not '$seconds'" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh" clang libclang-rt-14-dev
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
mkdir -p "$out/corpus" "$out/corpus-write" "$out/crashes" "$out/obj"

targets=(read_path_fuzzer write_path_fuzzer)
# What both fuzzers link, besides their own source.
sources=(
  platform/base/ProcessStatics.cpp
  persistence/RecordStream.cpp
  persistence/SavedBytes.cpp
  persistence/Cryptography.cpp
  persistence/PrefsTables.cpp
  persistence/PrefsText.cpp
  persistence/JsonText.cpp
  persistence/DateTime.cpp
  platform/os/Cipher.cpp
  platform/os/CipherPortable.cpp
  platform/os/Files.cpp
  platform/os/FileFaults.cpp
  platform/os/Threads.cpp
  platform/engine/Log.cpp
  platform/engine/Math.cpp
)

echo "fuzz.sh: building ${targets[*]} in $out" >&2
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I"$root" -DSLIME_ASSET_DIR="\"$root/assets\"")
jobs="${FUZZ_JOBS:-$(nproc)}"
pids=()
compile() {
  if (( ${#pids[@]} >= jobs )); then
    wait "${pids[0]}" || { echo "fuzz.sh: build failed" >&2; exit 1; }
    pids=("${pids[@]:1}")
  fi
  clang++ "${flags[@]}" -c "$root/$1" -o "$out/obj/${1//\//_}.o" &
  pids+=($!)
}
objects=()
for src in "${sources[@]}"; do
  compile "$src"
  objects+=("$out/obj/${src//\//_}.o")
done
for target in "${targets[@]}"; do compile "tests/fuzz/$target.cpp"; done
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "fuzz.sh: build failed" >&2; exit 1; }
done
for target in "${targets[@]}"; do
  clang++ -fsanitize=fuzzer,address,undefined "$out/obj/tests_fuzz_$target.cpp.o" "${objects[@]}" \
    -o "$out/$target"
done

cp -f "$root"/tests/fixtures/persistence/* "$out/corpus/"
cp -f "$root"/tests/fixtures/persistence/* "$out/corpus-write/"

share=$(( seconds / ${#targets[@]} ))
(( share > 0 )) || share=1
for target in "${targets[@]}"; do
  corpus="$out/corpus"
  [ "$target" = read_path_fuzzer ] || corpus="$out/corpus-write"
  echo "fuzz.sh: running $target for $share s" >&2
  "$out/$target" "$corpus" \
    -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/crashes/$target-" -print_final_stats=1
done
