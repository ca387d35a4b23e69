#pragma once
// The options of the `slime` program.
//
//   Engine::Result<App::Options> o = App::ParseOptions(argc, argv);
//   if (!o) { print o.error().message; exit 2; }
//   if (Engine::Status s = App::CheckOptions(*o); !s) { print s.error().message; exit 2; }
//
// ParseOptions reads the words alone; CheckOptions then looks at what the
// options name on the machine, before anything is played: the input script
// must be a text file, the data directory a folder files can be made in
// (made when missing), the asset folder a folder. Each error names the
// option, the path and the system's reason.

#include <optional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "platform/base/Result.h"
#include "platform/engine/Log.h"

namespace App {

struct Options {
  bool help = false;
  bool headless = false;        // forced headless even with a display
  long frames = -1;             // stop after this many frames (-1: no limit)
  float frameDuration = 1.0f / 60;
  bool autoplay = false;
  int games = 1;                // with --autoplay: games to play, then exit
  std::string script;           // scripted input file
  std::string trace;            // trace file, "-" for standard output
  std::string screenshots;      // folder for PNG screenshots (headless)
  std::string wav;              // write everything played to this WAV (headless)
  std::string dataDir;          // persistent data directory
  std::string assetDir;         // asset folder (default: Engine::DefaultAssetFolder())
  bool testAds = false;         // video-network placements become ready after a few seconds
  bool colour = true;           // colour log lines on a terminal
  bool fps = false;             // draw the frame-rate label
  // The least level of the lines the console shows; unset: warnings and
  // errors in a window, every line headless.
  std::optional<Engine::LogLevel> log;
  unsigned seed = kDefaultSeed;
};

Engine::Result<Options> ParseOptions(int argc, char** argv);
[[nodiscard]] Engine::Status CheckOptions(const Options& options);
std::string HelpText();

}  // namespace App
