#!/usr/bin/env bash
# The browser tests of the web version: installs what is missing (Debian's
# chromium, emscripten, node-acorn, npm, then playwright-core from the npm
# registry into web/node_modules; never a downloaded browser), builds the web
# version and the native save tool, and runs web/tests/*.test.mjs with
# node's test runner against a server on 127.0.0.1.
#   tools/web_test.sh [test-file ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/web_build.sh"
# The native side of the save-file cross-check (SLIME_SAVE_TOOL names one
# already built).
if [ -z "${SLIME_SAVE_TOOL:-}" ]; then
  if [ -f "$root/build/build.ninja" ]; then
    cmake --build "$root/build" --target slime-save
  else
    "$root/tools/build.sh" "$root/build"
  fi
  export SLIME_SAVE_TOOL="$root/build/slime-save"
fi
"$root/tools/web_npm.sh"
cd "$root/web"
if [ "$#" -eq 0 ]; then set -- tests/; fi
node --test --test-concurrency=1 "$@"
