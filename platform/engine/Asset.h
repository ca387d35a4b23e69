#pragma once
// Assets: sprites, audio clips, object templates and animation controllers,
// loaded from files under assets/ by their path and kept for the process
// (one loaded object per path).
//
//   std::string error;
//   Sprite* s = Assets::Load<Sprite>("sprites/cup.png", error);
//   if (!s) Log::Error(error);   // error names the file and what is wrong
//
// Each asset class provides
//   static std::unique_ptr<T> LoadFromFile(const std::string& path, std::string& error);
// where `path` is relative to the asset folder.

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace Engine {

class Asset : public Object {
public:
  std::string path;  // relative to the asset folder, as referenced
};

class Assets {
public:
  // The folder holding scenes/, resources/, sprites/, ... (at first
  // DefaultAssetFolder() of AssetFolder.h; the program may point it elsewhere).
  static std::string& Root();
  static std::string FullPath(const std::string& relative);
  // Reads a whole text file under the asset folder.
  static bool ReadText(const std::string& relative, std::string& text, std::string& error);
  // The name an asset file gives its object: the file name up to its first
  // dot ("sounds/Btn.wav" -> "Btn").
  static std::string NameOf(const std::string& path);

  template <class T>
  static T* Load(const std::string& path, std::string& error) {
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end()) {
      T* t = dynamic_cast<T*>(it->second.get());
      if (!t) error = path + ": already loaded as another kind of asset";
      return t;
    }
    std::unique_ptr<T> loaded = T::LoadFromFile(path, error);
    if (!loaded) return nullptr;
    loaded->path = path;
    T* raw = loaded.get();
    cache[path] = std::move(loaded);
    return raw;
  }

private:
  static std::map<std::string, std::unique_ptr<Asset>>& Cache();
};

}  // namespace Engine
