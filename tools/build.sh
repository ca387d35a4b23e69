#!/usr/bin/env bash
# Configures and builds into a build folder: everything, or only the targets
# SLIME_TARGETS names (space-separated, e.g. SLIME_TARGETS=slime).
# Usage: tools/build.sh [build-dir] [extra cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$dir" -G Ninja -DSLIME_WERROR=ON "$@" >/dev/null
targets=()
for t in ${SLIME_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
