#pragma once
// Where the program's data lives when nobody says otherwise: an installed
// program keeps it in PREFIX/share/slime, beside PREFIX/bin holding the
// program, wherever it was installed and whatever the working folder; a
// developer's build uses the source tree's assets/ (SLIME_ASSET_DIR).
//
//   std::string dir = Engine::DefaultAssetFolder();   // Assets::Root() starts here
//
// Header-only, so that the few tools that read settings files without the
// engine (the saved-file fuzzer) find them the same way.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace Engine {

// The folder holding the running program, or "" where the system cannot tell.
inline std::string ProgramFolder() {
#if defined(__linux__)
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
#else
  return "";
#endif
}

inline std::string DefaultAssetFolder() {
  std::string program = ProgramFolder();
  if (!program.empty()) {
    std::string installed = program + "/../share/slime";
    struct stat st;
    if (stat((installed + "/scenes").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
  }
  return SLIME_ASSET_DIR;
}

}  // namespace Engine
