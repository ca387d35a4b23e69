#!/usr/bin/env bash
# The browser tests of the web version: installs what is missing (Debian's
# browsers, emscripten, node-acorn, node-terser, npm, then playwright-core and
# puppeteer-core from the npm registry into web/node_modules; never a
# downloaded browser: see tools/web_npm.sh), builds the web version and the
# native save tool, and runs with node's test runner against a server on
# 127.0.0.1: every web/tests/*.test.mjs in chromium, then the other engines'
# share, web/tests/engines.mjs (a whole game, sound, a reload, the service
# worker and a reload with the server stopped), in firefox-esr and in
# WebKitGTK.
#   tools/web_test.sh                  all of it
#   tools/web_test.sh test-file ...    those files, in chromium
#   SLIME_ENGINE=webkit tools/web_test.sh tests/engines.mjs
# SLIME_WEB_ENGINES lists the other engines to run (default: firefox webkit;
# empty: none).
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
if [ "$#" -gt 0 ]; then
  exec node --test --test-concurrency=1 "$@"
fi
start=$SECONDS
node --test --test-concurrency=1 tests/
echo "web tests in chromium: $((SECONDS - start)) s"
for engine in ${SLIME_WEB_ENGINES-firefox webkit}; do
  start=$SECONDS
  SLIME_ENGINE=$engine node --test --test-concurrency=1 tests/engines.mjs
  echo "web tests in $engine: $((SECONDS - start)) s"
done
