#pragma once
// A display for window tests: a private Xvfb server started for the test
// (stopped when this goes), or the session's $DISPLAY when no Xvfb is
// installed. Tests skip when neither exists.
//
//   RenderDisplay display;
//   std::string why;
//   if (!display.Open(why)) GTEST_SKIP() << why;
//   { RenderDisplay::SystemAllocations quiet; backend = DesktopBackend::Create(); }
//
// SystemAllocations keeps the leak checker of sanitized builds from
// reporting what the system's display, bus and GL libraries keep for the
// life of the process, for as long as it lives.

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#if SLIME_HAS_SDL
#include "platform/backend/desktop/DesktopBackend.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

class RenderDisplay {
public:
  RenderDisplay() = default;
  RenderDisplay(const RenderDisplay&) = delete;
  RenderDisplay& operator=(const RenderDisplay&) = delete;
  ~RenderDisplay() {
    // What a program run in this process left to its end goes while the
    // display is still there to say goodbye to.
#if SLIME_HAS_SDL
    Backends::DesktopBackend::CloseWhatWasLeft();
#endif
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  struct SystemAllocations {
#if defined(__SANITIZE_ADDRESS__)
    SystemAllocations() { __lsan_disable(); }
    ~SystemAllocations() { __lsan_enable(); }
#else
    SystemAllocations() {}
    ~SystemAllocations() {}
#endif
    SystemAllocations(const SystemAllocations&) = delete;
    SystemAllocations& operator=(const SystemAllocations&) = delete;
  };

  bool Open(std::string& why) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed, and no noise
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps allocations the leak checker cannot tell from
    // ours (its library is unloaded by then): draw with SDL's software renderer.
    setenv("SDL_RENDER_DRIVER", "software", 1);
#endif
    if (StartXvfb()) return true;
    const char* d = std::getenv("DISPLAY");
    if (d && *d) {
      setenv("SDL_VIDEODRIVER", "x11", 1);
      return true;
    }
    why = "no display: neither Xvfb nor $DISPLAY is available";
    return false;
  }

  // True when the tests run on their own Xvfb (which has no GPU).
  bool privateServer() const { return pid_ > 0; }

private:
  bool StartXvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
      ::close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    pid_ = pid;
    // The server writes its display number when it is ready.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
  }

  pid_t pid_ = -1;
};
