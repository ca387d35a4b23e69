// slime-save: reads and writes the game's save files.
//
//   slime-save dump FILE [--keys KEYFILE]    print the deciphered JSON text
//   slime-save write FILE [--keys KEYFILE]   save the JSON on standard input
//   slime-save write -- -FILE                after "--" nothing is an option
//
// Both use the project's key-material settings (resources/Cryptography.json
// of the asset folder) unless --keys names another settings file. FILE must
// be a regular file (for write, or not exist yet); JSON text nested deeper
// than 256 levels, holding a NUL or followed by anything but white space is
// refused on the way in and on the way out. Exit 0 on
// success, 1 when a file cannot be read, deciphered or written, 2 on a usage
// error; every failure prints one line saying what is wrong (a path that
// holds control characters is shown quoted, with them escaped). A write
// also deletes the temporary files that interrupted writes of FILE left,
// those whose writer is gone (never a running game's or tool's).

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
    "usage: slime-save dump [--keys KEYFILE] [--] FILE\n"
    "       slime-save write [--keys KEYFILE] [--] FILE < JSON\n"
    "\n"
    "  dump    print the JSON text held in the save file FILE\n"
    "  write   write the JSON object on standard input to FILE as a save file\n"
    "          (the old file is replaced only once the new one is complete)\n"
    "  --keys  key-material settings file (default: the project's own)\n"
    "  --      what follows is FILE, even when it starts with \"-\"\n";

bool Control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// `text` with its control characters escaped (\n, \t, \r, \xNN), so that
// it takes one line.
std::string Escaped(const std::string& text, bool quoted) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (Control(c))
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    else if (quoted && (c == '"' || c == '\\'))
      out += {'\\', static_cast<char>(c)};
    else
      out += static_cast<char>(c);
  }
  return out;
}

// A path as the messages show it: as it is, or in double quotes with its
// control characters, quotes and backslashes escaped when it holds any
// control character.
std::string Shown(const std::string& path) {
  for (unsigned char c : path)
    if (Control(c)) return "\"" + Escaped(path, true) + "\"";
  return path;
}

// `message` with every mention of `path` shown as Shown does.
std::string Naming(std::string message, const std::string& path) {
  const std::string shown = Shown(path);
  if (path.empty() || shown == path) return message;
  for (std::size_t at = message.find(path); at != std::string::npos; at = message.find(path, at + shown.size()))
    message.replace(at, path.size(), shown);
  return message;
}

// One line on standard error, whatever the message holds.
int Fail(const std::string& message) {
  std::cerr << "slime-save: " << Escaped(message, false) << "\n";
  return 1;
}

int FailFor(const std::string& file, const std::string& message) { return Fail(Naming(message, file)); }

int Usage(const std::string& message) {
  std::cerr << "slime-save: " << Escaped(message, false) << "\n" << kUsage;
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
  if (Engine::Status regular = CheckTarget(file); !regular) return FailFor(file, regular.error().message);
  Engine::Result<std::string> bytes = Engine::Files::Read(file, kMaxFileSize);
  if (!bytes) return FailFor(file, bytes.error().message);
  Engine::Result<std::string> unsealed = Vesk::SavedBytes::Unseal(*bytes, keys);
  if (!unsealed) return FailFor(file, file + " is not a save file: " + unsealed.error().message);
  const std::string& text = *unsealed;
  if (!Json::accept(text))
    return FailFor(file,
                   file + " does not decipher to JSON text: it was written with other key material or is damaged");
  // Accepted is not yet readable: the text may nest deeper than any reader
  // allows, or hide bytes after a NUL.
  if (Engine::Status checked = Vesk::CheckJsonText(text); !checked)
    return FailFor(file, file + " holds JSON text that is refused: " + checked.error().message);
  std::cout << text << "\n";
  return std::cout.flush() ? 0 : FailFor(file, "cannot write to standard output");
}

int Write(const std::string& file, const Vesk::CipherKeys& keys) {
  if (Engine::Status regular = CheckTarget(file); !regular) return FailFor(file, regular.error().message);
  std::string input;
  char buffer[64 * 1024];
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    input.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (input.size() > kMaxFileSize) return FailFor(file, "standard input is larger than 256 MiB");
  }
  Engine::Result<Json> parsed = Vesk::ParseJsonText(input);
  if (!parsed) return FailFor(file, "standard input: " + parsed.error().message);
  const Json& json = *parsed;
  if (!json.is_object())
    return FailFor(file, "standard input must hold one JSON object, not " + std::string(json.type_name()));
  Engine::Result<std::string> bytes =
      Vesk::SavedBytes::Seal(json.dump(-1, ' ', false, Json::error_handler_t::replace), keys);
  if (!bytes) return FailFor(file, bytes.error().message);
  if (Engine::Status written = Engine::Files::WriteAtomic(file, *bytes); !written)
    return FailFor(file, written.error().message);
  // What writes of FILE that were killed left behind. A leftover harms
  // nothing, so failing to remove it does not fail the write.
  static_cast<void>(Engine::Files::RemoveTemporaries(file));
  return 0;
}

int Run(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string keyFile = Vesk::Cryptography::DefaultKeyFile();
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options) {
      positional.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--keys") {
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
  if (!keys) return FailFor(keyFile, "cannot load the key material: " + keys.error().message);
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
