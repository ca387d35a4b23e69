#!/usr/bin/env bash
# Builds the web version and serves it on this machine as a static host
# would (web/server.mjs: the precompressed copies with Content-Encoding, the
# right types, cache headers):
#   tools/web.sh [port]        then open http://localhost:8080/ (?autoplay=1 to watch it play)
# Only localhost can reach the server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
"$root/tools/web_build.sh"
exec node "$root/web/server.mjs" "$root/build-web/site" "$port"
