#pragma once
// Runs the `slime` program in the test's process, with arguments as strings.
//
//   ProgramRun::NoDisplay();                                  // headless from here on
//   int status = ProgramRun::Run({"--frames", "3", "--headless"});

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"

namespace ProgramRun {

// Names no display in the environment, so the program runs headless.
inline void NoDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

inline int Run(std::vector<std::string> args) {
  args.insert(args.begin(), "slime");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return App::RunProgram(static_cast<int>(args.size()), argv.data());
}

// The WAV file's 16-bit samples (after the 44-byte header the writer makes).
std::vector<short> WavSamples(const std::string& path);

}  // namespace ProgramRun
