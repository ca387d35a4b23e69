#!/usr/bin/env bash
# Builds the read-path fuzzer (tests/fuzz/read_path_fuzzer.cpp) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and runs it.
#
#   tools/fuzz.sh [SECONDS]     run for SECONDS (default 30)
#
# The build, the growing corpus and any crash input go to build-fuzz/ (or
# $FUZZ_BUILD_DIR). The corpus starts from the saved-file fixtures. Exits
# non-zero when the build fails or the fuzzer finds a crash, a leak, a
# sanitizer report or a broken property.
set -euo pipefail

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS must be a positive whole number, not '$seconds'" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh" clang libclang-rt-14-dev
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
mkdir -p "$out/corpus" "$out/crashes"

sources=(
  tests/fuzz/read_path_fuzzer.cpp
  persistence/RecordStream.cpp
  persistence/Cryptography.cpp
  persistence/PrefsTables.cpp
  persistence/PrefsText.cpp
  persistence/JsonText.cpp
  persistence/DateTime.cpp
  platform/os/Cipher.cpp
  platform/os/Files.cpp
  platform/os/FileFaults.cpp
  platform/engine/Log.cpp
  platform/engine/Math.cpp
)

echo "fuzz.sh: building $out/read_path_fuzzer" >&2
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I"$root" -DSLIME_ASSET_DIR="\"$root/assets\"")
objects=()
pids=()
for src in "${sources[@]}"; do
  obj="$out/obj/${src//\//_}.o"
  mkdir -p "$out/obj"
  objects+=("$obj")
  clang++ "${flags[@]}" -c "$root/$src" -o "$obj" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || { echo "fuzz.sh: build failed" >&2; exit 1; }
done
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" -lcrypto -o "$out/read_path_fuzzer"

cp -f "$root"/tests/fixtures/persistence/* "$out/corpus/"

echo "fuzz.sh: running for $seconds s" >&2
"$out/read_path_fuzzer" "$out/corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/crashes/" -print_final_stats=1
