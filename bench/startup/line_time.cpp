// Runs commands in turn, again and again, reading what each writes on its
// standard error as it comes, and prints when marked lines arrived and when
// the process ended, as medians over the rounds (bench/startup.sh).
//
//   line_time ROUNDS NAME [--mark TEXT]... [--term TEXT] -- CMD ARGS... -- ...
//
// --mark TEXT   a line holding TEXT: when its first one came (ms after the
//               start), and how long the process went on after it
// --term TEXT   300 ms after the first line holding TEXT, the process is sent
//               SIGTERM (a window takes it as its close)
//
// Each round runs every command once, in the order given, so that the
// machine's load falls on all of them alike. Standard output goes to
// /dev/null. Prints one line per mark: "NAME TEXT at_ms to_exit_ms", and
// one "NAME exit exit_ms -" per command; a mark that never came is an error.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
  std::vector<std::string> marks;
  std::string term;
  std::vector<char*> argv;
  std::vector<std::vector<double>> at, toExit;  // per mark, per round
  std::vector<double> exit;
};

bool Run(Command& c, bool keep) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  double start = Rounds::NowMs();
  pid_t pid = 0;
  int err = posix_spawn(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (err != 0) {
    std::fprintf(stderr, "line_time: cannot run %s: %s\n", c.argv[0], std::strerror(err));
    close(fds[0]);
    return false;
  }
  std::vector<double> seen(c.marks.size(), -1);
  double termAt = -1;
  bool termed = false;
  std::string line;
  for (;;) {
    int timeout = -1;
    if (termAt >= 0 && !termed) timeout = std::max(0, static_cast<int>(termAt - Rounds::NowMs()));
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, timeout);
    if (ready == 0) {
      kill(pid, SIGTERM);
      termed = true;
      continue;
    }
    char buf[4096];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // the process closed its standard error: it has ended
    double now = Rounds::NowMs() - start;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != '\n') {
        line += buf[i];
        continue;
      }
      for (size_t m = 0; m < c.marks.size(); ++m)
        if (seen[m] < 0 && line.find(c.marks[m]) != std::string::npos) seen[m] = now;
      if (!c.term.empty() && termAt < 0 && line.find(c.term) != std::string::npos) termAt = Rounds::NowMs() + 300;
      line.clear();
    }
  }
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  double exited = Rounds::NowMs() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "line_time: %s failed (status %d)\n", c.name.c_str(), status);
    return false;
  }
  for (size_t m = 0; m < c.marks.size(); ++m)
    if (seen[m] < 0) {
      std::fprintf(stderr, "line_time: %s never wrote a line with \"%s\"\n", c.name.c_str(), c.marks[m].c_str());
      return false;
    }
  if (!keep) return true;
  for (size_t m = 0; m < c.marks.size(); ++m) {
    c.at[m].push_back(seen[m]);
    c.toExit[m].push_back(exited - seen[m]);
  }
  c.exit.push_back(exited);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: line_time ROUNDS NAME [--mark TEXT]... [--term TEXT] -- CMD ARGS... -- ...\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  int rounds = std::atoi(argv[1]);
  std::vector<Command> commands;
  for (int i = 2; i < argc;) {
    Command c;
    c.name = argv[i++];
    for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
      if (i + 1 >= argc) break;
      if (std::strcmp(argv[i], "--mark") == 0) {
        c.marks.push_back(argv[i + 1]);
      } else if (std::strcmp(argv[i], "--term") == 0) {
        c.term = argv[i + 1];
      } else {
        std::fprintf(stderr, "line_time: unknown option %s\n", argv[i]);
        return 2;
      }
    }
    if (!Rounds::TakeCommand("line_time", c.name, i, argc, argv, c.argv)) return 2;
    c.at.resize(c.marks.size());
    c.toExit.resize(c.marks.size());
    commands.push_back(std::move(c));
  }
  for (Command& c : commands)
    if (!Run(c, false)) return 1;  // a warm-up round, not counted
  for (int r = 0; r < rounds; ++r)
    for (Command& c : commands)
      if (!Run(c, true)) return 1;
  for (const Command& c : commands) {
    for (size_t m = 0; m < c.marks.size(); ++m)
      std::printf("%s\t%s\t%.3f\t%.3f\n", c.name.c_str(), c.marks[m].c_str(), Rounds::Median(c.at[m]), Rounds::Median(c.toExit[m]));
    std::printf("%s\texit\t%.3f\t-\n", c.name.c_str(), Rounds::Median(c.exit));
  }
  return 0;
}
