#!/usr/bin/env bash
# Installs what the web build needs (Debian's emscripten, node-acorn, node-terser, lame and webp, the
# header-only libraries) when missing, and builds the WebAssembly version
# into build-web/ (the page in build-web/site/).
#   tools/web_build.sh [build-dir] [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build-web}"
shift || true
"$root/tools/setup.sh" emscripten node-acorn node-terser lame webp
# Debian's emscripten finds acorn through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$dir/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
cmake --build "$dir" -j"${SLIME_JOBS:-5}"
echo "web build: $dir/site"
