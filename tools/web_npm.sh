#!/usr/bin/env bash
# What the browser scripts need besides the web build: node, npm and the
# browsers from Debian when missing (chromium; firefox-esr; WebKitGTK's
# webkit2gtk-driver with the MiniBrowser of libwebkit2gtk-4.1-0, which runs
# on a private Xvfb; pulseaudio, whose null sink lets the last two play
# sound), then web/'s npm packages (playwright-core, puppeteer-core) from the
# lock file when they are missing or out of date. Neither is ever asked to
# download a browser.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# node and npm may come from Debian (nodejs, npm) or another Node.js package
# that carries npm itself: only what is missing is installed.
js=()
command -v node >/dev/null || js+=(nodejs)
command -v npm >/dev/null || js+=(npm)
"$root/tools/setup.sh" chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 pulseaudio xvfb "${js[@]}"
cd "$root/web"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
