#!/usr/bin/env bash
# Start-up and window costs of the native program, side by side in one run:
#
#   1. whole-process time (wall and processor, medians, and the medians of
#      each round's ratio to the trivial program) of a trivial C++ program,
#      `slime --headless --frames 1` and `slime-save dump` of a small save
#      file, the three run in turn, round after round;
#   2. the window's first frame against the headless one, and its close: the
#      windowed program (Xvfb), `slime --headless --frames 1 --screenshots`
#      and `slime --headless --frames 1` in turn, each timed by the lines it
#      writes as they come (bench/startup/line_time.cpp):
#        - the window's first frame is shown when "AdMob Initialized" comes
#          (written at the end of the first frame, right after it is shown);
#        - the headless first frame is drawn and written as a picture when
#          the quit save's line "File saved, event OnApplicationQuit" comes
#          (the run's last step before the save);
#        - the window is closed (SIGTERM, which SDL hands over as its quit
#          event) once its frames run; from its quit save's line to the end of
#          the process is the quit save plus what the window's end takes,
#          against the same for the headless run (its quit save and exit);
#   3. processor time per frame of the window under Xvfb (a whole autoplayed
#      game, frames paced at 60 per second), against the headless software frame
#      (bench_render's Frame: the engine's step and the software renderer's
#      picture at 540x960), back to back and paced at 60 a second as the
#      window's are (PacedFrame);
#   4. closing the window inside a process that goes on (tests): the backend's
#      whole teardown against closing the sound device alone (the window goes
#      first; the difference is what the window itself takes).
#
# Usage: bench/startup.sh [build-dir] [rounds]     (default: build/, 31 rounds)
#
# Needs a build with the benchmarks (libbenchmark-dev) and Xvfb for parts 2
# to 4 (skipped without it). The window's sound goes to SDL's dummy driver.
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
c++ -O2 -o "$work/line_time" "$root/bench/startup/line_time.cpp"
cp "$root/tests/fixtures/persistence/(PlayerPrefs).zu" "$work/prefs.zu"
mkdir -p "$work/data"

echo "== start-up: whole process, median of $rounds rounds (ms)"
echo "   ldd $build/slime: $(ldd "$build/slime" | wc -l) libraries, SDL: $(ldd "$build/slime" | grep -ci sdl || true)"
"$work/spawn_time" "$rounds" \
  trivial -- "$work/trivial" -- \
  slime -- "$build/slime" --headless --frames 1 --data-dir "$work/data" -- \
  slime-save -- "$build/slime-save" dump "$work/prefs.zu" -- >"$work/start.txt"
awk '
  { wall[$1] = $2; cpu[$1] = $3; wr[$1] = $4; cr[$1] = $5; order[NR] = $1 }
  END {
    printf "   %-11s %9s %9s %12s %11s\n", "program", "wall", "cpu", "wall/trivial", "cpu/trivial"
    for (i = 1; i <= NR; i++) {
      n = order[i]
      printf "   %-11s %9.2f %9.2f %11.2fx %10.2fx\n", n, wall[n], cpu[n], wr[n], cr[n]
    }
    printf "   (ratios: medians of the rounds'"'"' own ratios; the goal for slime is 2.5x at most)\n"
  }' "$work/start.txt"

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "== the window: skipped, Xvfb is not installed (apt-get install -y xvfb)"
  exit 0
fi
if ! private_display_start 1280x1400x24; then
  echo "== the window: skipped, Xvfb did not start"
  exit 0
fi
display="$private_display"

echo "== the window's first frame and its close, against the headless run, median of $rounds rounds (ms)"
# The information lines are the marks: a program that keeps them off the
# console unless asked is asked.
info=()
if "$build/slime" --help 2>/dev/null | grep -q -- '--log'; then info=(--log info); fi
mkdir -p "$work/shots" "$work/data-window"
quit="File saved, event OnApplicationQuit"
"$work/line_time" "$rounds" \
  window --mark "AdMob Initialized" --mark "$quit" --term "Video network ads initialized" -- \
  /usr/bin/env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/slime" "${info[@]}" --data-dir "$work/data-window" -- \
  screenshots --mark "$quit" -- "$build/slime" "${info[@]}" --headless --frames 1 --screenshots "$work/shots" \
  --data-dir "$work/data" -- \
  headless --mark "$quit" -- "$build/slime" "${info[@]}" --headless --frames 1 --data-dir "$work/data" -- >"$work/lines.txt"
awk -F'\t' -v quit="$quit" '
  $2 == "AdMob Initialized" { shown = $3 }
  $1 == "window" && $2 == quit { wclose = $4 }
  $1 == "screenshots" && $2 == quit { drawn = $3 }
  $1 == "headless" && $2 == quit { hclose = $4 }
  END {
    printf "   window: start to the first frame shown          %8.2f\n", shown
    printf "   headless: start to the first frame drawn        %8.2f (--screenshots, its picture written)\n", drawn
    printf "   window / headless                               %8.2fx (goal: 1.5x at most)\n", shown / drawn
    printf "   window: close to the end of the process         %8.2f (from the quit save'"'"'s start)\n", wclose
    printf "   headless: quit save to the end of the process   %8.2f\n", hclose
    printf "   the window'"'"'s end beyond the headless one        %8.2f (goal: 10 at most)\n", wclose - hclose
  }' "$work/lines.txt"

echo "== window frames against the headless software frame"
if [ ! -x "$build/bench_render" ]; then
  echo "   skipped: $build/bench_render was not built (libbenchmark-dev)"
  exit 0
fi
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

echo "== closing the window in a process that goes on (bench_window, medians of 10, wall time)"
if [ -x "$build/bench_window" ]; then
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/bench_window" --benchmark_format=json 2>/dev/null |
    awk -F'[:,]' '/"name": "WindowClose/ { n = "whole teardown of the window backend" }
      /"name": "SoundDeviceClose/ { n = "the sound device alone" }
      n && /"real_time"/ { gsub(/ /, "", $2); printf "   %-38s %8.2f ms\n", n, $2; n = "" }'
else
  echo "   skipped: $build/bench_window was not built (libbenchmark-dev)"
fi
