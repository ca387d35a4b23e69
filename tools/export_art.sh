#!/usr/bin/env bash
# Exports every assets/art/NAME.svg to assets/sprites/NAME.png.
#
# Usage: tools/export_art.sh [NAME ...]     (no names: export all)
#
# Sprites are drawn at 128 pixels per world unit with the pivot at the image
# centre, so each PNG is exactly round(world size x 128) pixels. A name that
# ends in "@64" (the two full-screen backgrounds) is exported at 64 pixels per
# world unit; the suffix tells the engine its density. The world sizes live in
# the table below; an SVG that is not in the table is refused.
#
# Needs rsvg-convert (Debian: librsvg2-bin). If pngquant (Debian: pngquant) is
# present, the PNGs are quantised to a palette to keep them small; without it
# they are written as plain RGBA PNGs. Running it twice gives the same files.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
art="$root/assets/art"
out="$root/assets/sprites"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "export_art: rsvg-convert not found; install it with: apt-get install -y librsvg2-bin" >&2
    exit 2
fi

# name  width  height   (world units)
read -r -d '' SIZES <<'EOF' || true
background@64        6.75  12.5
bg@64                6.75  12.5
bowl                 3.4   2.0
bowl_front           3.4   2.0
bowl_water           2.8   0.8
bowl_borax           2.8   0.8
bowl_stirred         2.8   0.8
brass                3.6   2.2
brass_front          3.6   2.2
brass_base           3.0   0.9
brass_colored        3.0   0.9
brass_rainbow        3.0   0.9
swirl                2.4   0.8
cup                  1.3   1.6
cup_tilted           1.8   1.4
borax                1.0   1.9
borax_tilted         1.9   1.2
colorbottle          0.9   1.8
colorbottle_tilted   1.8   1.1
rainbowbottle        0.9   1.8
rainbowbottle_tilted 1.8   1.1
spoon                0.7   2.6
colorspoon           0.7   2.6
hand_left            1.8   1.8
hand_right           1.8   1.8
slime_stretch        2.4   1.2
slime_result_0       3.2   3.2
slime_result_1       3.2   3.2
slime_result_2       3.2   3.2
restart              1.5   1.5
sound_on             0.9   0.9
sound_off            0.9   0.9
hint                 1.2   1.2
arrow                0.8   1.0
flash                2.0   2.0
drop_water           0.4   0.4
grain_borax          0.4   0.4
drop_color           0.4   0.4
drop_rainbow         0.4   0.4
sparkle              0.4   0.4
star                 0.4   0.4
bubble               0.4   0.4
confetti             0.4   0.4
EOF

# Prints "W H" in pixels for a sprite name, or nothing if it is not listed.
pixel_size() {
    local name="$1"
    awk -v n="$name" '
        $1 == n {
            d = (n ~ /@64$/) ? 64 : 128
            printf "%d %d\n", int($2 * d + 0.5), int($3 * d + 0.5)
        }' <<<"$SIZES"
}

have_pngquant=0
command -v pngquant >/dev/null 2>&1 && have_pngquant=1

if [ "$#" -gt 0 ]; then
    names=("$@")
else
    names=()
    for f in "$art"/*.svg; do
        [ -e "$f" ] || continue
        n="$(basename "$f" .svg)"
        names+=("$n")
    done
fi

if [ "${#names[@]}" -eq 0 ]; then
    echo "export_art: no SVG files in $art" >&2
    exit 1
fi

mkdir -p "$out"
status=0
for name in "${names[@]}"; do
    src="$art/$name.svg"
    dst="$out/$name.png"
    if [ ! -f "$src" ]; then
        echo "export_art: $src does not exist" >&2
        status=1
        continue
    fi
    size="$(pixel_size "$name")"
    if [ -z "$size" ]; then
        echo "export_art: $name.svg has no world size in the table of $(basename "$0")" >&2
        status=1
        continue
    fi
    read -r w h <<<"$size"
    tmp="$(mktemp "$out/.${name}.XXXXXX.png")"
    if ! rsvg-convert --width="$w" --height="$h" \
            --format=png --output="$tmp" "$src"; then
        echo "export_art: rsvg-convert failed on $src" >&2
        rm -f "$tmp"
        status=1
        continue
    fi
    if [ "$have_pngquant" -eq 1 ]; then
        # Exit 99 means the quality floor could not be met: keep the RGBA file.
        if pngquant --quality=75-98 --speed=1 --strip --force \
                --output="$tmp.q" -- "$tmp" 2>/dev/null; then
            mv -f "$tmp.q" "$tmp"
        else
            rm -f "$tmp.q"
        fi
    fi
    mv -f "$tmp" "$dst"
    printf '%-22s %4dx%-4d %7d bytes\n' "$name.png" "$w" "$h" "$(stat -c %s "$dst")"
done

if [ "$have_pngquant" -eq 0 ]; then
    echo "export_art: pngquant not found; PNGs left unquantised (apt-get install -y pngquant)" >&2
fi
exit "$status"
