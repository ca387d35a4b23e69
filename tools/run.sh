#!/usr/bin/env bash
# Installs what is missing, builds the game alone (not the tests), and starts
# it: a window when a display is present, headless otherwise. Extra
# arguments go to the game; with none and no display it plays one
# autoplayed game and ends with a line saying what was played and how to
# see it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
SLIME_TARGETS=slime "$root/tools/build.sh" "$root/build"
if [ "$#" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --autoplay
fi
exec "$root/build/slime" "$@"
