// The program in a window, closed as a user closes it: the process ends
// without waiting for the sound device, and the quit save is whole on disk
// by then.

#include <gtest/gtest.h>

#if SLIME_HAS_SDL

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "persistence/Cryptography.h"
#include "persistence/SavedBytes.h"
#include "persistence/TempDir.h"
#include "platform/os/Files.h"
#include "support/Succeeds.h"
#include "tests/platform/RenderDisplay.h"

extern char** environ;

namespace {

double Seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Reads what `fd` gives until `text` has come or `seconds` have passed.
void ReadUntil(int fd, const std::string& text, double seconds, std::string& out) {
  const double end = Seconds() + seconds;
  while (out.find(text) == std::string::npos) {
    int left = static_cast<int>((end - Seconds()) * 1000);
    if (left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// SIGTERM reaches a window as its quit event, the path of its close button.
TEST(WindowClose, TheQuitSaveIsWholeWhenTheProcessHasEnded) {
  RenderDisplay display;
  std::string why;
  if (!display.Open(why)) GTEST_SKIP() << why;
  TempDir dir;
  std::string program = std::string(SLIME_BINARY_DIR) + "/slime";
  std::vector<std::string> args = {program, "--log", "info", "--data-dir", dir.Path()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ASSERT_EQ(spawned, 0);
  // The first frame's end (or, where the console keeps information lines
  // to itself, a few seconds): the window runs its frames by then.
  std::string output;
  ReadUntil(fds[0], "Video network ads initialized", 5, output);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ReadUntil(fds[0], "\x01", 20, output);  // everything, to the end of the process
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.find("running without a window"), std::string::npos) << output;

  // The first open wrote a fresh file; only the quit save holds the sound
  // button's key.
  Engine::Result<std::string> bytes = Engine::Files::Read(dir.File("(PlayerPrefs).zu"), 1 << 20);
  ASSERT_TRUE(Succeeds(bytes)) << output;
  Engine::Result<std::string> text = Vesk::SavedBytes::Unseal(*bytes, Must(Vesk::Cryptography::Keys()));
  ASSERT_TRUE(Succeeds(text));
  EXPECT_NE(text->find("soundMuted"), std::string::npos) << *text;
}

#endif  // SLIME_HAS_SDL
