#pragma once
// Assets: sprites, audio clips, object templates and animation controllers,
// loaded from files under assets/ by their path and kept for the process
// (one loaded object per path).
//
//   Result<Sprite*> s = Assets::Load<Sprite>("sprites/cup.png");
//   if (!s) Log::Error(s.error().message);   // names the file and what is wrong
//
// Each asset class provides
//   static Result<std::unique_ptr<T>> LoadFromFile(const std::string& path);
// where `path` is relative to the asset folder.

#include <map>
#include <memory>
#include <string>

#include "platform/base/Result.h"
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
  [[nodiscard]] static Result<std::string> ReadText(const std::string& relative);
  // The name an asset file gives its object: the file name up to its first
  // dot ("sounds/Btn.wav" -> "Btn").
  static std::string NameOf(const std::string& path);

  template <class T>
  [[nodiscard]] static Result<T*> Load(const std::string& path) {
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end()) {
      T* t = dynamic_cast<T*>(it->second.get());
      if (!t) return Error{path + ": already loaded as another kind of asset"};
      return t;
    }
    Result<std::unique_ptr<T>> loaded = T::LoadFromFile(path);
    if (!loaded) return loaded.error();
    (*loaded)->path = path;
    T* raw = loaded->get();
    cache[path] = std::move(*loaded);
    return raw;
  }

private:
  static std::map<std::string, std::unique_ptr<Asset>>& Cache();
};

}  // namespace Engine
