/*
 * Turns asset paths into files on disk and holds the root folder and the cache that the typed
 * loader uses. Both live in function statics, so they are made on first use. The cache is keyed by
 * the path as given and not by the root, so moving the root leaves objects already loaded in
 * place.
 */
#include "platform/engine/Asset.h"

#include "platform/base/ProcessStatics.h"
#include "platform/engine/AssetFolder.h"
#include "platform/os/ReadOnlyFile.h"

namespace Engine {

std::string& Assets::Root() {
  static std::string root = DefaultAssetFolder();
  static const bool forgettable = ProcessStatics::OnReset([] { root = DefaultAssetFolder(); });
  (void)forgettable;
  return root;
}

std::string Assets::FullPath(const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return relative;
  return Root() + "/" + relative;
}

Result<std::string> Assets::ReadText(const std::string& relative) {
  ReadOnlyFile in(FullPath(relative));
  std::optional<std::string> text;
  if (in) text = in.ReadAll();
  if (!text) {
    if (!relative.empty() && relative[0] == '/') return Error{relative + ": file not found"};
    return Error{relative + ": file not found in the asset folder " + Root()};
  }
  return *std::move(text);
}

std::string Assets::NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // With no dot, find gives npos and the whole name stays. The folder is cut first, so a dot in it
  // cannot shorten the name.
  return name.substr(0, name.find('.'));
}

std::map<std::string, std::unique_ptr<Asset>>& Assets::Cache() {
  static std::map<std::string, std::unique_ptr<Asset>> cache;
  static const bool forgettable = ProcessStatics::OnReset([] { cache.clear(); });
  (void)forgettable;
  return cache;
}

}  // namespace Engine
