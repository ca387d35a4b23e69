#pragma once
// Helpers for tests of saved files: the data directory, the fixtures,
// reading a saved file back to its JSON text, writing one from JSON text, a
// second saved class, running the slime-save tool, and running a scenario as
// an unprivileged user.
//
//   std::string json;
//   ASSERT_TRUE(SaveFiles::Decode(SaveFiles::Path("(PlayerPrefs).zu"), json));

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TempDir.h"
#include "persistence/Cryptography.h"
#include "persistence/RecordStream.h"
#include "persistence/Serializable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Reflection.h"
#include "support/Succeeds.h"

namespace SaveFiles {

inline std::string DataDir() { return Engine::Application::persistentDataPath(); }
inline std::string Path(const std::string& name) { return DataDir() + "/" + name; }

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fixture of the persistence tests (tests/fixtures/persistence/NAME), and its bytes.
inline std::string Fixture(const std::string& name) { return std::string(SLIME_FIXTURE_DIR) + "/persistence/" + name; }
inline std::string ReadFixture(const std::string& name) { return ReadBytes(Fixture(name)); }

// The JSON text a saved file holds; false when it is not a readable one.
inline bool Decode(const std::string& path, std::string& json) {
  Engine::Result<std::string> base64 = Vesk::RecordStream::Read(ReadBytes(path));
  if (!base64) return false;
  Engine::Result<std::string> text = Vesk::Cryptography::Decrypt(*base64);
  if (text) json = *text;
  return text.ok();
}

// A saved file holding `json`, with the project's key material.
inline void Encode(const std::string& path, const std::string& json) {
  Engine::Result<std::string> sealed = Vesk::Cryptography::Encrypt(json);
  ASSERT_TRUE(Succeeds(sealed));
  WriteBytes(path, *Vesk::RecordStream::Write(*sealed));
}

// A second saved class, described through the type registry only.
class Notes final : public Vesk::Serializable<Notes> {
public:
  std::string title = "untitled";
  std::vector<int> counts;
  static void Reflect(Engine::TypeBuilder<Notes>& t) {
    t.Field("title", &Notes::title);
    t.Field("counts", &Notes::counts);
  }
};

inline void RegisterNotes() {
  if (!Engine::Types::Find("Notes")) Engine::Types::Register<Notes>("Notes");
}

struct ToolOutcome {
  int exitCode = -1;   // -1: ended by a signal
  std::string output;  // standard output and standard error together
};

// Runs the slime-save tool through the shell with `input` on its standard input.
inline ToolOutcome RunSaveTool(const std::string& args, const std::string& input = "") {
  TempDir scratch;
  const std::string in = scratch.File("stdin"), out = scratch.File("out");
  WriteBytes(in, input);
  std::string command =
      "'" + std::string(SLIME_BINARY_DIR) + "/slime-save' " + args + " < '" + in + "' > '" + out + "' 2>&1";
  int status = std::system(command.c_str());
  ToolOutcome o;
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  o.output = ReadBytes(out);
  return o;
}

// Runs `scenario` in a child process as the user "nobody" (as itself when
// not root), so that file permissions apply. Returns the scenario's result:
// 0 for success, or the child's failure code; -1 when it did not end normally.
inline int AsUnprivilegedUser(const std::function<int()>& scenario) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    ::_exit(scenario());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace SaveFiles
