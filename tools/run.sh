#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game (a window when a
# display is present, headless otherwise). Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
exec "$root/build/slime" "$@"
