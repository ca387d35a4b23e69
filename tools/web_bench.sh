#!/usr/bin/env bash
# Benchmark of the web version in headless chromium on localhost: download
# size (gzip), time to the first drawn frame, frame time of an autoplayed
# game. Arguments go to web/bench.mjs (--runs N, --games N, --json FILE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# node and npm may come from Debian (nodejs, npm) or another Node.js package
# that carries npm itself: only what is missing is installed.
js=()
command -v node >/dev/null || js+=(nodejs)
command -v npm >/dev/null || js+=(npm)
"$root/tools/setup.sh" chromium emscripten node-acorn "${js[@]}"
"$root/tools/web_build.sh"
"$root/tools/web_npm.sh"
cd "$root/web"
node bench.mjs "$@"
