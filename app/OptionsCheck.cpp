/*
 * Tries the paths named on the command line, so that a bad one is refused under its option's name
 * before any scene loads. Script, data folder and asset folder are tested in that order; the first
 * failure ends the check, and an empty path is skipped.
 */
#include "app/Options.h"

#include "app/InputScript.h"
#include "platform/os/Files.h"

namespace App {
namespace {

Engine::Error Refused(const std::string& flag, const Engine::Error& why) {
  return Engine::Error{"option " + flag + ": " + why.message, why.code};
}

Engine::Status CheckAssetFolder(const std::string& dir) {
  Engine::Result<Engine::FileKind> kind = Engine::Files::KindOf(dir);
  if (!kind) return kind.error();
  if (*kind == Engine::FileKind::Directory) return {};
  // A dangling link is reported like a missing folder; any other kind that is no directory falls
  // through to ENOTDIR.
  if (*kind == Engine::FileKind::Missing || *kind == Engine::FileKind::DanglingLink)
    return Engine::Error::FromErrno(ENOENT, dir);
  return Engine::Error::FromErrno(ENOTDIR, dir);
}

}  // namespace

Engine::Status CheckOptions(const Options& o) {
  if (!o.script.empty())
    if (Engine::Result<std::string> text = InputScript::ReadText(o.script); !text)
      return Refused("--script", text.error());
  if (!o.dataDir.empty())
    if (Engine::Status usable = Engine::Files::CreateWritableDirectory(o.dataDir); !usable)
      return Refused("--data-dir", usable.error());
  if (!o.assetDir.empty())
    if (Engine::Status found = CheckAssetFolder(o.assetDir); !found) return Refused("--assets", found.error());
  return {};
}

}  // namespace App
