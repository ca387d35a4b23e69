#!/usr/bin/env bash
# Benchmark of the web version in headless chromium on localhost: the size
# of every file (raw, brotli, gzip) and of what the page fetches, time to the
# first drawn frame (also through a slow 4G link with the CPU slowed 4x, and
# the long tasks before it), and whole games played by touch on a 390x844x3
# phone with the CPU slowed 4x: frame interval, the game's work per frame,
# long tasks during start and play, frames drawn with a picture missing.
# Arguments go to web/bench.mjs (--runs N, --games N, --gpu, --json FILE,
# --profile FILE, --trace FILE). The browser draws on the processor, in the
# page's main thread; --gpu has a GPU made in software, in a process of its
# own, draw the canvas and compose the page, as a phone's GPU does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/web_build.sh"
"$root/tools/web_npm.sh"
cd "$root/web"
node bench.mjs "$@"
