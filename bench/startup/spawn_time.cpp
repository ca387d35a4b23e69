// Runs commands in turn, again and again, and prints for each the median
// wall time and processor time (user + system) of its whole process, from
// start to exit (bench/startup.sh).
//
//   spawn_time ROUNDS NAME -- CMD ARGS... -- NAME -- CMD ARGS... --
//
// Each round runs every command once, in the order given, so that the
// machine's load falls on all of them alike. Output goes to /dev/null.
// Prints one line per command: "NAME wall_ms cpu_ms wall_ratio cpu_ratio",
// the medians of its times and of its times over the first command's in
// the same round (pair by pair, so that a drift of the machine's speed
// falls on both).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Rounds.h"

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<char*> argv;
  std::vector<double> wall, cpu;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

bool Run(Command& c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  double start = Rounds::NowMs();
  pid_t pid = 0;
  int err = posix_spawn(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "spawn_time: cannot run %s: %s\n", c.argv[0], std::strerror(err));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  double wall = (Rounds::NowMs() - start) * 1e-3;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "spawn_time: %s failed (status %d)\n", c.name.c_str(), status);
    return false;
  }
  c.wall.push_back(wall);
  c.cpu.push_back(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: spawn_time ROUNDS NAME -- CMD ARGS... -- [NAME -- CMD ARGS... --]...\n");
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc;) {
    Command c;
    c.name = argv[i++];
    if (!Rounds::TakeCommand("spawn_time", c.name, i, argc, argv, c.argv)) return 2;
    commands.push_back(std::move(c));
  }
  for (Command& c : commands)
    if (!Run(c)) return 1;  // a warm-up round, not counted
  for (Command& c : commands) c.wall.clear(), c.cpu.clear();
  for (int r = 0; r < rounds; ++r)
    for (Command& c : commands)
      if (!Run(c)) return 1;
  const Command& first = commands.front();
  for (const Command& c : commands) {
    std::vector<double> wallRatio, cpuRatio;
    for (size_t r = 0; r < c.wall.size(); ++r) {
      wallRatio.push_back(c.wall[r] / first.wall[r]);
      cpuRatio.push_back(first.cpu[r] > 0 ? c.cpu[r] / first.cpu[r] : 0);
    }
    std::printf("%s %.3f %.3f %.3f %.3f\n", c.name.c_str(), Rounds::Median(c.wall) * 1e3, Rounds::Median(c.cpu) * 1e3,
                Rounds::Median(wallRatio), Rounds::Median(cpuRatio));
  }
  return 0;
}
