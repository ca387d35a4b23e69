#!/usr/bin/env bash
# Benchmark of the web version in headless chromium on localhost: download
# size (gzip), time to the first drawn frame, frame time of an autoplayed
# game. Arguments go to web/bench.mjs (--runs N, --games N, --json FILE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/web_build.sh"
"$root/tools/web_npm.sh"
cd "$root/web"
node bench.mjs "$@"
