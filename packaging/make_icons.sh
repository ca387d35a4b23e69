#!/usr/bin/env bash
# Draws the program's icon in the hicolor sizes from the game's art: the
# finished pink slime (assets/art/slime_result_0.svg) becomes
# packaging/icons/N/slime.png for each size N. The PNGs are kept in the
# repository, so that building and packaging need no SVG renderer; run this
# again when the art changes.
#
# Needs rsvg-convert (Debian: librsvg2-bin), as tools/export_art.sh does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/assets/art/slime_result_0.svg"
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "make_icons: rsvg-convert not found; install it with: apt-get install -y librsvg2-bin" >&2
  exit 2
fi
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$root/packaging/icons/$size"
  rsvg-convert --width="$size" --height="$size" --format=png \
    --output="$root/packaging/icons/$size/slime.png" "$src"
done
echo "make_icons: wrote packaging/icons/{16,24,32,48,64,128,256}/slime.png from $(basename "$src")"
