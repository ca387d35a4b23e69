#!/usr/bin/env bash
# Builds the web version and serves it on this machine:
#   tools/web.sh [port]        then open http://localhost:8080/ (?autoplay=1 to watch it play)
# Only localhost can reach the server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
"$root/tools/web_build.sh"
echo "serving the game on http://localhost:$port/ (Ctrl-C to stop)"
cd "$root/build-web/site"
exec python3 -m http.server "$port" --bind 127.0.0.1
