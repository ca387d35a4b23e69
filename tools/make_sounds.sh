#!/usr/bin/env bash
# Synthesises the game's sound clips into assets/sounds/ with sox.
#
# Usage: tools/make_sounds.sh
#
# Every clip is 22050 Hz, mono, 16-bit PCM WAV and starts sounding within a
# few milliseconds. The clips are matched by loudness, not by peak: the
# loudest 0.4 s of each (the whole clip when it is shorter) is brought to
# LOUD dBFS RMS, the win clip, the reward, to WIN_LOUD; a 15 Hz high-pass
# takes out any DC offset first, and a limiter pulls the peaks down towards
# PEAK dBFS, so that a click or a chime over a pour stays below full scale.
# sox runs in repeatable mode (-R), so noise and dither use fixed seeds and a
# second run writes the same bytes. Needs sox (Debian: sox).
#
#   Btn           soft pop for buttons                     0.12 s
#   Success       rising three-note chime                  0.8 s
#   Win           arpeggio, bright chord and sparkles      1.5 s
#   addWater      pouring water with gurgles               1.2 s
#   onPowder      borax pouring, sandy hiss                1.2 s
#   onOil         thick colour pouring, low glugs          1.2 s
#   onSpoon       wooden spoon in thick slime (loops)      1.0 s
#   onColorSpoon  plastic spoon, brighter squish (loops)   1.0 s
#   onDrag        stretchy rising squelch (loops)          1.0 s
#
# All nine together stay under 400 KB (about 9 s of 16-bit mono audio), which
# is why the pours are 1.2 s and the loops 1.0 s.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets/sounds"

if ! command -v sox >/dev/null 2>&1; then
    echo "make_sounds: sox not found; install it with: apt-get install -y sox" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

RATE=22050
# Intermediate files are 32-bit float so that mixing never clips.
FMT=(-r "$RATE" -c 1 -b 32 -e floating-point)

# gen OUT LEN SYNTH-ARGS... [-- EFFECTS...]: one synthesised layer.
gen() {
    local dst="$1" len="$2"; shift 2
    local synth=() fx=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
    [ "$#" -gt 0 ] && shift
    fx=("$@")
    # Halve the level first so that filters with overshoot never clip.
    sox -R -q -n "${FMT[@]}" "$work/$dst.wav" synth "$len" "${synth[@]}" vol 0.5 "${fx[@]}"
}

# delay SRC DST SECONDS: SRC with SECONDS of silence in front.
delay() {
    sox -R -q "$work/$1.wav" "${FMT[@]}" "$work/$2.wav" pad "$3" 0
}

# mix DST VOL1 SRC1 VOL2 SRC2 ...: sum of the layers at the given volumes.
mix() {
    local dst="$1"; shift
    local args=()
    while [ "$#" -gt 0 ]; do args+=(-v "$1" "$work/$2.wav"); shift 2; done
    if [ "${#args[@]}" -eq 2 ]; then
        sox -R -q "${args[@]}" "${FMT[@]}" "$work/$dst.wav"
    else
        sox -R -q -m "${args[@]}" "${FMT[@]}" "$work/$dst.wav"
    fi
}

# bell DST FREQ LEN: soft bell tone (fundamental with two quiet overtones).
bell() {
    local dst="$1" f="$2" len="$3"
    local fo
    fo="$(awk -v l="$len" 'BEGIN { printf "%.3f", l - 0.004 }')"
    # Rounded 5 ms attack (no click), then a long logarithmic decay.
    local env=(fade q 0.005 fade l 0 "$len" "$fo")
    gen "${dst}_1" "$len" sine "$f" -- "${env[@]}"
    gen "${dst}_2" "$len" sine "$(awk -v f="$f" 'BEGIN { print f * 2 }')" -- "${env[@]}"
    gen "${dst}_3" "$len" sine "$(awk -v f="$f" 'BEGIN { print f * 3 }')" -- "${env[@]}"
    mix "$dst" 0.7 "${dst}_1" 0.22 "${dst}_2" 0.06 "${dst}_3"
}

# Loudness targets (dBFS): RMS of the loudest 0.4 s, and the highest peak.
LOUD=-18
WIN_LOUD=-17
PEAK=-6.5

# figure FILE NAME: one figure of sox's stats (RMS over 0.4 s windows).
figure() {
    sox "$1" -n stats -w 0.4 2>&1 | awk -v k="$2" 'index($0, k) == 1 { print $NF }'
}

# finish SRC NAME LOUDNESS [LEN]: DC removed, brought to LOUDNESS dBFS over its
# loudest 0.4 s with peaks limited to PEAK dBFS, written as NAME.wav (16-bit).
finish() {
    local src="$1" name="$2" loud="$3" len="${4:-}"
    local trim=()
    [ -n "$len" ] && trim=(trim 0 "$len")
    sox -R -q "$work/$src.wav" "${FMT[@]}" "$work/${src}_hp.wav" highpass -1 15 "${trim[@]}"
    local cur="${src}_hp" pass gain rms pk thr
    # Gain to the target; where that would lift a peak above PEAK, a limiter
    # with a little look-ahead first holds the peaks down to PEAK - gain, and
    # the next pass makes up the loudness it took.
    for pass in 1 2 3 4 5; do
        rms="$(figure "$work/$cur.wav" "RMS Pk dB")"
        pk="$(figure "$work/$cur.wav" "Pk lev dB")"
        gain="$(awk -v t="$loud" -v r="$rms" 'BEGIN { printf "%.3f", t - r }')"
        thr="$(awk -v c="$PEAK" -v g="$gain" 'BEGIN { printf "%.3f", c - g - 0.3 }')"
        if awk -v p="$pk" -v t="$thr" 'BEGIN { exit !(p > t + 0.3) }'; then
            sox -R -q "$work/$cur.wav" "${FMT[@]}" "$work/${src}_l$pass.wav" pad 0 0.002 \
                compand 0.0002,0.05 2:-90,-90,"$thr","$thr",0,"$thr" 0 -90 0.002 trim 0.002
            cur="${src}_l$pass"
        fi
        sox -R -q "$work/$cur.wav" "${FMT[@]}" "$work/${src}_g$pass.wav" gain "$gain"
        cur="${src}_g$pass"
    done
    sox -R -q "$work/$cur.wav" -r "$RATE" -c 1 -b 16 -e signed-integer "$out/$name.wav" "${trim[@]}"
    printf '%-18s %6d bytes  loudest 0.4 s %6s dB  peak %6s dB\n' "$name.wav" "$(stat -c %s "$out/$name.wav")" \
        "$(figure "$out/$name.wav" "RMS Pk dB")" "$(figure "$out/$name.wav" "Pk lev dB")"
}

# --- Btn: soft pop -------------------------------------------------------
gen btn_a 0.12 sine 950/260 -- fade q 0.002 0.12 0.1
gen btn_b 0.05 sine 1900/700 -- fade q 0.002 0.05 0.045
gen btn_c 0.012 pinknoise -- sinc 500-4000 fade q 0.001 0.012 0.01
mix btn 0.75 btn_a 0.18 btn_b 0.12 btn_c
finish btn Btn "$LOUD" 0.12

# --- Success: C6 E6 G6 chime ---------------------------------------------
bell s1 C6 0.5
bell s2 E6 0.5
bell s3 G6 0.54
delay s2 s2d 0.13
delay s3 s3d 0.26
mix success 0.5 s1 0.5 s2d 0.55 s3d
finish success Success "$LOUD" 0.8

# --- Win: arpeggio up, held chord, sparkles ------------------------------
i=0
for n in C5 E5 G5 C6 E6 G6; do
    bell "w_a$i" "$n" 0.35
    delay "w_a$i" "w_ad$i" "$(awk -v i="$i" 'BEGIN { printf "%.2f", i * 0.07 }')"
    i=$((i + 1))
done
for n in C6 E6 G6 C7; do
    bell "w_c$n" "$n" 1.05
    delay "w_c$n" "w_cd$n" 0.45
done
j=0
for p in "E7 0.52" "G7 0.64" "B7 0.76" "C8 0.88" "G7 1.0" "E8 1.12"; do
    read -r note at <<<"$p"
    gen "w_s$j" 0.16 sine "$note" -- fade q 0.003 fade l 0 0.16 0.15
    delay "w_s$j" "w_sd$j" "$at"
    j=$((j + 1))
done
mix win_arp 0.3 w_ad0 0.3 w_ad1 0.3 w_ad2 0.3 w_ad3 0.3 w_ad4 0.3 w_ad5
mix win_chord 0.3 w_cdC6 0.25 w_cdE6 0.25 w_cdG6 0.18 w_cdC7
mix win_spark 0.25 w_sd0 0.25 w_sd1 0.22 w_sd2 0.2 w_sd3 0.22 w_sd4 0.16 w_sd5
mix win 0.5 win_arp 0.55 win_chord 0.4 win_spark
sox -R -q "$work/win.wav" "${FMT[@]}" "$work/win_f.wav" fade t 0 1.5 0.12
finish win_f Win "$WIN_LOUD" 1.5

# --- addWater: running water with gurgles --------------------------------
gen aw_bed 1.2 pinknoise -- sinc 350-2600 tremolo 7 45 fade q 0.004 1.2 0.25
j=0
for p in "0.00 420/980" "0.14 360/820" "0.26 480/1100" "0.40 400/900" "0.53 520/1200" \
         "0.66 380/860" "0.80 460/1040" "0.93 410/940" "1.05 500/1150"; do
    read -r at sweep <<<"$p"
    gen "aw_g$j" 0.06 sine "$sweep" -- fade q 0.003 0.06 0.04
    delay "aw_g$j" "aw_gd$j" "$at"
    j=$((j + 1))
done
mix aw_gl 0.4 aw_gd0 0.4 aw_gd1 0.4 aw_gd2 0.4 aw_gd3 0.4 aw_gd4 0.4 aw_gd5 0.4 aw_gd6 0.4 aw_gd7 0.4 aw_gd8
mix addwater 0.55 aw_bed 0.45 aw_gl
finish addwater addWater "$LOUD" 1.2

# --- onPowder: sandy pouring hiss ----------------------------------------
gen op_hi 1.2 whitenoise -- sinc 2200-6500 tremolo 23 55 fade q 0.004 1.2 0.3
gen op_lo 1.2 pinknoise -- sinc 900-3500 tremolo 11 40 fade q 0.004 1.2 0.3
mix powder 0.5 op_hi 0.35 op_lo
finish powder onPowder "$LOUD" 1.2

# --- onOil: thick colour pouring, low glugs ------------------------------
gen oo_bed 1.2 brownnoise -- sinc 120-900 tremolo 4 60 fade q 0.004 1.2 0.25
j=0
for p in "0.00 150/400" "0.25 170/430" "0.50 140/380" "0.76 160/420" "1.00 150/400"; do
    read -r at sweep <<<"$p"
    gen "oo_g$j" 0.11 sine "$sweep" -- fade q 0.004 0.11 0.07
    gen "oo_h$j" 0.11 triangle "$sweep" -- sinc -1200 fade q 0.004 0.11 0.07
    mix "oo_gh$j" 0.7 "oo_g$j" 0.3 "oo_h$j"
    delay "oo_gh$j" "oo_gd$j" "$at"
    j=$((j + 1))
done
mix oo_gl 0.5 oo_gd0 0.5 oo_gd1 0.5 oo_gd2 0.5 oo_gd3 0.5 oo_gd4
mix oil 0.45 oo_bed 0.6 oo_gl
finish oil onOil "$LOUD" 1.2

# squish DST LEN NOISE-BAND SWEEP TREMOLO-HZ: one wet squelch.
squish() {
    local dst="$1" len="$2" band="$3" sweep="$4" trem="$5"
    local fo
    fo="$(awk -v l="$len" 'BEGIN { printf "%.3f", l * 0.8 }')"
    gen "${dst}_n" "$len" brownnoise -- sinc "$band" tremolo "$trem" 60 fade q 0.004 "$len" "$fo"
    gen "${dst}_s" "$len" sine "$sweep" -- tremolo "$((trem - 6))" 80 fade q 0.004 "$len" "$fo"
    mix "$dst" 0.6 "${dst}_n" 0.4 "${dst}_s"
}

# --- onSpoon: wooden spoon, slow thick squishes; 1.0 s loop ---------------
squish sp0 0.46 200-1400 320/110 28
squish sp1 0.46 220-1300 280/100 26
delay sp1 sp1d 0.5
gen sp_bed 1.0 brownnoise -- sinc 150-700
mix spoon 0.6 sp0 0.6 sp1d 0.1 sp_bed
finish spoon onSpoon "$LOUD" 1.0

# --- onColorSpoon: plastic spoon, quicker brighter squishes; 1.0 s loop ---
squish cs0 0.31 500-3000 620/240 36
squish cs1 0.31 550-2800 560/220 34
squish cs2 0.31 500-3200 660/250 38
delay cs1 cs1d 0.333
delay cs2 cs2d 0.667
gen cs_bed 1.0 pinknoise -- sinc 400-1600
mix colorspoon 0.55 cs0 0.55 cs1d 0.55 cs2d 0.08 cs_bed
finish colorspoon onColorSpoon "$LOUD" 1.0

# --- onDrag: stretchy squelch, rising pitch; 1.0 s loop -------------------
gen dr_a 1.0 sine 170/480 -- tremolo 16 50 fade q 0.005 1.0 0.12
gen dr_b 1.0 triangle 340/960 -- sinc -2500 tremolo 16 60 fade q 0.005 1.0 0.12
gen dr_n 1.0 brownnoise -- sinc 300-1600 tremolo 12 70 fade q 0.005 1.0 0.12
mix drag 0.5 dr_a 0.2 dr_b 0.35 dr_n
finish drag onDrag "$LOUD" 1.0
