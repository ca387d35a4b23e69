#!/usr/bin/env bash
# Start-up and window costs of the native program, side by side in one run:
#
#   1. whole-process time (wall and processor, medians) of a trivial C++
#      program, `slime --headless --frames 1` and `slime-save dump` of a
#      small save file, the three run in turn, round after round;
#   2. processor time per frame of the window under Xvfb (a whole autoplayed
#      game, frames paced at 60 per second), against the headless software frame
#      (bench_render's Frame: the engine's step and the software renderer's
#      picture at 540x960), back to back and paced at 60 a second as the
#      window's are (PacedFrame);
#   3. closing the window: the backend's whole teardown against closing the
#      sound device alone (the window goes first; the difference is what the
#      window itself costs).
#
# Usage: bench/startup.sh [build-dir] [rounds]     (default: build/, 31 rounds)
#
# Needs a build with the benchmarks (libbenchmark-dev) and Xvfb for part 2
# (skipped without it). The window's sound goes to SDL's dummy driver.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
rounds="${2:-31}"
work="$(mktemp -d)"
. "$root/tools/private_display.sh"
cleanup() {
  private_display_stop
  rm -rf "$work"
}
trap cleanup EXIT

c++ -O2 -o "$work/trivial" "$root/bench/startup/trivial.cpp"
c++ -O2 -o "$work/spawn_time" "$root/bench/startup/spawn_time.cpp"
cp "$root/tests/fixtures/persistence/(PlayerPrefs).zu" "$work/prefs.zu"
mkdir -p "$work/data"

echo "== start-up: whole process, median of $rounds rounds (ms)"
echo "   ldd $build/slime: $(ldd "$build/slime" | wc -l) libraries, SDL: $(ldd "$build/slime" | grep -ci sdl || true)"
"$work/spawn_time" "$rounds" \
  trivial -- "$work/trivial" -- \
  slime -- "$build/slime" --headless --frames 1 --data-dir "$work/data" -- \
  slime-save -- "$build/slime-save" dump "$work/prefs.zu" -- >"$work/start.txt"
awk '
  { wall[$1] = $2; cpu[$1] = $3; order[NR] = $1 }
  END {
    printf "   %-11s %9s %9s %12s %11s\n", "program", "wall", "cpu", "wall/trivial", "cpu/trivial"
    for (i = 1; i <= NR; i++) {
      n = order[i]
      printf "   %-11s %9.2f %9.2f %11.2fx %10.2fx\n", n, wall[n], cpu[n], wall[n] / wall["trivial"], cpu[n] / cpu["trivial"]
    }
  }' "$work/start.txt"

echo "== window frames against the headless software frame"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "   skipped: Xvfb is not installed (apt-get install -y xvfb)"
  exit 0
fi
if [ ! -x "$build/bench_render" ]; then
  echo "   skipped: $build/bench_render was not built (libbenchmark-dev)"
  exit 0
fi
if ! private_display_start 1280x1400x24; then
  echo "   skipped: Xvfb did not start"
  exit 0
fi
display="$private_display"
# Processor time of the windowed program for N frames (median of R runs):
# the difference of two lengths is the cost of the frames alone, without
# start-up and window opening. The long run is a whole autoplayed game
# (1977 frames, about 33 s), the frames the headless Frame benchmark
# averages over too.
window_cpu() {
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$work/spawn_time" "$2" \
    "w$1" -- "$build/slime" --autoplay --games 100 --frames "$1" --data-dir "$work/data" -- | awk '{ print $3 }'
}
short=60
long=1980
cpu_short="$(window_cpu $short 3)"
cpu_long="$(window_cpu $long 1)"
window_ms="$(awk -v a="$cpu_short" -v b="$cpu_long" -v n=$((long - short)) 'BEGIN { printf "%.3f", (b - a) / n }')"
# The headless frame back to back, and paced at 60 a second like the window's
# (cold caches at each frame's start).
"$build/bench_render" --benchmark_filter='^(ColdStartToFirstFrame|Frame|PacedFrame)/' --benchmark_format=json \
  2>/dev/null >"$work/frames.json"
frame_ms() {
  awk -F'[:,]' -v name="\"name\": \"$1/" 'index($0, name) { f = 1 } f && /"cpu_time"/ { gsub(/ /, "", $2); print $2; exit }' \
    "$work/frames.json"
}
headless_ms="$(frame_ms Frame)"
paced_ms="$(frame_ms PacedFrame)"
awk -v w="$window_ms" -v h="$headless_ms" -v p="$paced_ms" 'BEGIN {
  printf "   window frame (Xvfb)                  %8.3f ms of processor time\n", w
  printf "   headless software frame              %8.3f ms (bench_render Frame)\n", h
  printf "   the same, paced at 60 a second       %8.3f ms (bench_render PacedFrame)\n", p
  printf "   window / headless                    %8.2fx\n", w / h
  printf "   window / headless paced              %8.2fx\n", w / p
}'

echo "== closing the window (bench_window, medians of 10, wall time)"
if [ -x "$build/bench_window" ]; then
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/bench_window" --benchmark_format=json 2>/dev/null |
    awk -F'[:,]' '/"name": "WindowClose/ { n = "whole teardown of the window backend" }
      /"name": "SoundDeviceClose/ { n = "the sound device alone" }
      n && /"real_time"/ { gsub(/ /, "", $2); printf "   %-38s %8.2f ms\n", n, $2; n = "" }'
else
  echo "   skipped: $build/bench_window was not built (libbenchmark-dev)"
fi
