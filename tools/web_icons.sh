#!/usr/bin/env bash
# Draws the web app's icons from the game's own art (the finished slime on its plate,
# assets/art/slime_result_0.svg) into web/icons/:
#   icon-192.png, icon-512.png   the slime on a rounded cream tile
#   maskable-512.png             full-bleed cream, the slime inside the
#                                central safe circle (80 % of the side)
#   apple-touch-icon.png (180), favicon-32.png, favicon.svg
#
# Usage: tools/web_icons.sh        (run again after the art changed; the files are kept in git)
# Needs rsvg-convert (Debian: librsvg2-bin); pngquant and optipng, when present, shrink the PNGs (palette, then lossless).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
art="$root/assets/art/slime_result_0.svg"
out="$root/web/icons"
command -v rsvg-convert >/dev/null || "$root/tools/setup.sh" librsvg2-bin
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The art without its XML prologue, nested in a tile: $1 corner radius, $2
# inset of the art (both out of 100).
tile() {
  local radius="$1" inset="$2" side
  side=$((100 - 2 * inset))
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
  printf '<rect width="100" height="100" rx="%s" fill="#f6e7c8"/>\n' "$radius"
  printf '<circle cx="50" cy="54" r="40" fill="#ffffff" opacity="0.45"/>\n'
  sed -e '/^<?xml/d' \
      -e "0,/<svg /s/<svg \([^>]*\)width=\"[^\"]*\" height=\"[^\"]*\"/<svg \1x=\"$inset\" y=\"$inset\" width=\"$side\" height=\"$side\"/" "$art"
  printf '</svg>\n'
}

tile 18 4 >"$tmp/icon.svg"
tile 0 14 >"$tmp/maskable.svg"
tile 0 6 >"$tmp/square.svg"

draw() {  # svg size name
  rsvg-convert --width="$2" --height="$2" --format=png --output="$out/$3" "$1"
  if command -v pngquant >/dev/null; then pngquant --quality=85-98 --speed=1 --strip --force --output="$out/$3" -- "$out/$3"; fi
  if command -v optipng >/dev/null; then optipng -quiet -o5 -strip all "$out/$3"; fi
  printf '%-22s %4d px %6d bytes\n' "$3" "$2" "$(stat -c %s "$out/$3")"
}
draw "$tmp/icon.svg" 192 icon-192.png
draw "$tmp/icon.svg" 512 icon-512.png
draw "$tmp/maskable.svg" 512 maskable-512.png
draw "$tmp/square.svg" 180 apple-touch-icon.png
draw "$tmp/icon.svg" 32 favicon-32.png
cp "$tmp/icon.svg" "$out/favicon.svg"
