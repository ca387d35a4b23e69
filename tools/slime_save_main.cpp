// slime-save: reads and writes the game's save files.
//
//   slime-save dump FILE [--keys KEYFILE]    print the deciphered JSON text
//   slime-save write FILE [--keys KEYFILE]   save the JSON on standard input
//
// Both use the project's key-material settings (resources/Cryptography.json
// of the asset folder) unless --keys names another settings file. FILE must
// be a regular file (for write, or not exist yet); JSON text nested deeper
// than 256 levels, holding a NUL or followed by anything but white space is
// refused on the way in and on the way out. Exit 0 on
// success, 1 when a file cannot be read, deciphered or written, 2 on a usage
// error; every failure prints one line saying what is wrong.

#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "persistence/Cryptography.h"
#include "persistence/JsonText.h"
#include "persistence/SavedBytes.h"
#include "platform/os/Files.h"

namespace {

using Json = nlohmann::ordered_json;

using Vesk::SavedBytes::kMaxFileSize;

constexpr const char* kUsage =
    "usage: slime-save dump FILE [--keys KEYFILE]\n"
    "       slime-save write FILE [--keys KEYFILE] < JSON\n"
    "\n"
    "  dump    print the JSON text held in the save file FILE\n"
    "  write   write the JSON object on standard input to FILE as a save file\n"
    "          (the old file is replaced only once the new one is complete)\n"
    "  --keys  key-material settings file (default: the project's own)\n";

int Fail(const std::string& message) {
  std::cerr << "slime-save: " << message << "\n";
  return 1;
}

int Usage(const std::string& message) {
  std::cerr << "slime-save: " << message << "\n" << kUsage;
  return 2;
}

// Only a regular file, or nothing yet, may be at FILE: a FIFO or a device
// would block or never end, a directory or a symbolic link to nothing is not
// a file to read or replace. Checked before anything opens the path.
Engine::Status CheckTarget(const std::string& file) {
  using Engine::FileKind;
  Engine::Result<FileKind> kind = Engine::Files::KindOf(file);
  if (!kind) return kind.error();
  switch (*kind) {
    case FileKind::Regular:
    case FileKind::Missing:  // write creates it; dump's read names it
      return {};
    case FileKind::Directory:
      return Engine::Error{file + " is a directory, not a regular file"};
    case FileKind::DanglingLink:
      return Engine::Error{file + " is a symbolic link to nothing, not a regular file"};
    case FileKind::Other:
      break;
  }
  return Engine::Error{file + " is a FIFO, a device or a socket, not a regular file"};
}

int Dump(const std::string& file, const Vesk::CipherKeys& keys) {
  if (Engine::Status regular = CheckTarget(file); !regular) return Fail(regular.error().message);
  Engine::Result<std::string> bytes = Engine::Files::Read(file, kMaxFileSize);
  if (!bytes) return Fail(bytes.error().message);
  Engine::Result<std::string> unsealed = Vesk::SavedBytes::Unseal(*bytes, keys);
  if (!unsealed) return Fail(file + " is not a save file: " + unsealed.error().message);
  const std::string& text = *unsealed;
  if (!Json::accept(text))
    return Fail(file + " does not decipher to JSON text: it was written with other key material or is damaged");
  // Accepted is not yet readable: the text may nest deeper than any reader
  // allows, or hide bytes after a NUL.
  if (Engine::Status checked = Vesk::CheckJsonText(text); !checked)
    return Fail(file + " holds JSON text that is refused: " + checked.error().message);
  std::cout << text << "\n";
  return std::cout.flush() ? 0 : Fail("cannot write to standard output");
}

int Write(const std::string& file, const Vesk::CipherKeys& keys) {
  if (Engine::Status regular = CheckTarget(file); !regular) return Fail(regular.error().message);
  std::string input;
  char buffer[64 * 1024];
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    input.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (input.size() > kMaxFileSize) return Fail("standard input is larger than 256 MiB");
  }
  Engine::Result<Json> parsed = Vesk::ParseJsonText(input);
  if (!parsed) return Fail("standard input: " + parsed.error().message);
  const Json& json = *parsed;
  if (!json.is_object()) return Fail("standard input must hold one JSON object, not " + std::string(json.type_name()));
  Engine::Result<std::string> bytes =
      Vesk::SavedBytes::Seal(json.dump(-1, ' ', false, Json::error_handler_t::replace), keys);
  if (!bytes) return Fail(bytes.error().message);
  if (Engine::Status written = Engine::Files::WriteAtomic(file, *bytes); !written) return Fail(written.error().message);
  return 0;
}

int Run(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string keyFile = Vesk::Cryptography::DefaultKeyFile();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--keys") {
      if (i + 1 >= argc) return Usage("--keys needs a file name");
      keyFile = argv[++i];
    } else if (arg.rfind("--keys=", 0) == 0) {
      keyFile = arg.substr(7);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return Usage("no command given");
  const std::string& command = positional[0];
  if (command != "dump" && command != "write") return Usage("unknown command " + command);
  if (positional.size() != 2) return Usage(command + " takes exactly one FILE");

  Engine::Result<Vesk::CipherKeys> keys = Vesk::CipherKeys::Load(keyFile);
  if (!keys) return Fail("cannot load the key material: " + keys.error().message);
  return command == "dump" ? Dump(positional[1], *keys) : Write(positional[1], *keys);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  } catch (...) {
    return Fail("unexpected error");
  }
}
