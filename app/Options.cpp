#include "app/Options.h"

#include <cstdlib>
#include <sstream>

namespace App {

std::string HelpText() {
  return R"(slime - make slime: pour water and borax, stir, colour it, stretch it.

Usage: slime [options]

  --help                  show this text and exit
  --headless              run without a window (the default when no display exists)
  --frames N              stop after N frames
  --frame-duration S      seconds per frame when headless (default 0.016667)
  --autoplay              play whole games through pointer and touch input
  --games N               with --autoplay: games to play, then exit (default 1)
  --script FILE           play the input script FILE (see README)
  --trace FILE            write engine events as JSON lines to FILE ("-": standard output)
  --screenshots DIR       headless: write a PNG each time a step of the game changes
  --wav FILE              headless: write everything the game played to FILE
  --data-dir DIR          the persistent data directory (default: per user)
  --assets DIR            the asset folder (default: ../share/slime beside the program
                          when installed, else the source tree's assets/)
  --test-ads              video advertisements become ready a few seconds after start
  --seed N                seed of the engine's random numbers (default 12345)
  --no-colour             plain log lines, without terminal colours
  --fps                   draw the frame rate in the top-left corner
)";
}

namespace {
bool Number(const std::string& flag, const char* text, double& out, std::string& error) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  if (!end || *end || end == text) {
    error = "option " + flag + ": '" + text + "' is not a number";
    return false;
  }
  return true;
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    double d = 0;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--test-ads") o.testAds = true;
    else if (a == "--no-colour" || a == "--no-color") o.colour = false;
    else if (a == "--fps") o.fps = true;
    else if (a == "--frames") {
      if (!value(v) || !Number(a, v, d, error)) return false;
      if (d < 0 || d != static_cast<long>(d)) return error = "option --frames: needs a whole number of 0 or more", false;
      o.frames = static_cast<long>(d);
    } else if (a == "--frame-duration") {
      if (!value(v) || !Number(a, v, d, error)) return false;
      if (!(d > 0 && d <= 1)) return error = "option --frame-duration: needs seconds above 0 and at most 1", false;
      o.frameDuration = static_cast<float>(d);
    } else if (a == "--games") {
      if (!value(v) || !Number(a, v, d, error)) return false;
      if (d < 1 || d != static_cast<int>(d)) return error = "option --games: needs a whole number of 1 or more", false;
      o.games = static_cast<int>(d);
    } else if (a == "--seed") {
      if (!value(v) || !Number(a, v, d, error)) return false;
      o.seed = static_cast<unsigned>(d);
    } else if (a == "--script") {
      if (!value(v)) return false;
      o.script = v;
    } else if (a == "--trace") {
      if (!value(v)) return false;
      o.trace = v;
    } else if (a == "--screenshots") {
      if (!value(v)) return false;
      o.screenshots = v;
    } else if (a == "--wav") {
      if (!value(v)) return false;
      o.wav = v;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assetDir = v;
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  return true;
}

}  // namespace App
