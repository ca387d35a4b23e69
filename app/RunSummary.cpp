/*
 * Builds the closing line of a headless run by joining who played, the frame count, game time
 * against real time, and what was recorded. It only puts text together; the caller prints it.
 */
#include "app/RunSummary.h"

#include <cstdio>

namespace App {
namespace {

std::string Seconds(double s) {
  char text[32];
  // The choice is made on the unrounded value: 0.92 gives "0.92 s" and 45.3 gives "45.3 s", but
  // 9.996 still gives "10.00 s".
  std::snprintf(text, sizeof text, s < 10 ? "%.2f s" : "%.1f s", s);
  return text;
}

std::string Plural(long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Who played: the autoplay player and what it reached, the script, or nobody.
std::string Player(const Options& o, const Drivers& drivers) {
  if (drivers.autoplay) {
    const auto& steps = drivers.autoplay->steps();
    std::string names;
    for (const std::string& s : steps) names += (names.empty() ? "" : ", ") + s;
    std::string out = "autoplay: " + Plural(drivers.autoplay->gamesFinished(), "game", "games") + ", " +
                      Plural(static_cast<long>(steps.size()), "step", "steps");
    // Up to 12 steps are named; from 13 on only their count is given, which bounds the line.
    if (!steps.empty() && steps.size() <= 12) out += " (" + names + ")";
    return out;
  }
  // Reached only without autoplay, matching the input hook, which leaves the script alone while an
  // autoplay player exists.
  if (drivers.script) return "input script " + o.script;
  return "nobody playing (--autoplay plays whole games, --script FILE an input script)";
}

// Where the run can be seen: what it recorded, or how to record it.
std::string Seeing(const Options& o) {
  std::string recorded;
  if (!o.screenshots.empty()) recorded += "pictures in " + o.screenshots;
  if (!o.wav.empty()) recorded += (recorded.empty() ? "" : ", ") + std::string("sound in ") + o.wav;
  if (!recorded.empty()) return recorded;
  return "to see it: --screenshots DIR (a picture per step), --wav FILE (its sound), or a display (a window)";
}

}  // namespace

std::string RunSummary(const Options& o, const Drivers& drivers, const RunFigures& f) {
  return "headless, " + Player(o, drivers) + ", " + Plural(static_cast<long>(f.frames), "frame", "frames") + ", " +
         Seconds(f.gameSeconds) + " of game time in " + Seconds(f.realSeconds) + "; " + Seeing(o);
}

}  // namespace App
