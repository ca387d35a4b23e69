// What the process timers of bench/startup.sh share: the clock, the median,
// and reading one command of their command line.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Rounds {

// Milliseconds of the monotonic clock.
inline double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// From argv[i] on, "-- CMD ARGS... --": the command, ending with a null, in
// `out`; `i` moves past it. False (with the reason told) when it is not there.
inline bool TakeCommand(const char* tool, const std::string& name, int& i, int argc, char** argv,
                        std::vector<char*>& out) {
  if (i >= argc || std::strcmp(argv[i], "--") != 0) {
    std::fprintf(stderr, "%s: '--' expected after %s\n", tool, name.c_str());
    return false;
  }
  for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) out.push_back(argv[i]);
  ++i;
  if (out.empty()) {
    std::fprintf(stderr, "%s: %s has no command\n", tool, name.c_str());
    return false;
  }
  out.push_back(nullptr);
  return true;
}

}  // namespace Rounds
