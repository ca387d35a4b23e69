#pragma once
// The one line a headless run ends with: what was played and how to see it.
//
//   slime: headless, autoplay: 1 game, 9 steps (Water, Borax, ... Restart),
//   2718 frames, 45.3 s of game time in 0.92 s; to see it: --screenshots DIR,
//   --wav FILE, or a display
//
// A window needs no such line: the player saw the game.

#include <cstdint>
#include <string>

#include "app/Options.h"
#include "app/StartUp.h"

namespace App {

struct RunFigures {
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  double realSeconds = 0;
};

std::string RunSummary(const Options& options, const Drivers& drivers, const RunFigures& figures);

}  // namespace App
