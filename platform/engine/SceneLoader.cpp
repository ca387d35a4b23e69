#include "platform/engine/SceneLoader.h"

#include <map>

#include "platform/engine/Asset.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {

struct Pending {
  Component* component;
  const TypeInfo* type;
  const Json* json;
  SceneObject* object;
};

class Builder {
public:
  explicit Builder(std::string file) : file_(std::move(file)) {}

  std::string Where(const std::string& object) const { return file_ + ": object '" + object + "'"; }

  bool Create(const Json& j, Transform* parent, std::vector<SceneObject*>& all, std::string& error) {
    if (!j.is_object()) {
      error = file_ + ": an object entry is not a JSON object";
      return false;
    }
    static const char* known[] = {"name", "id", "active", "layer", "position", "rotation", "scale", "components",
                                  "children", "keep"};
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    if (name.empty()) {
      error = file_ + ": an object has no \"name\"";
      return false;
    }
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (auto* n : known) ok |= (k == n);
      if (!ok) {
        error = Where(name) + ": unknown key '" + k + "'";
        return false;
      }
    }
    Ref<SceneObject> ref = SceneObject::Create(name);
    SceneObject* o = ref.Get();
    all.push_back(o);
    LoadContext none{file_, nullptr};
    std::string err, field;
    auto read = [&](const char* key, auto& out) {
      if (!err.empty() || !j.contains(key)) return;
      field = key;
      err = Codec<std::decay_t<decltype(out)>>::Read(j[key], out, none);
    };
    read("id", o->id);
    read("layer", o->layer);
    Transform* t = o->transform();
    read("position", t->localPosition);
    read("rotation", t->localRotation);
    read("scale", t->localScale);
    bool active = true;
    read("active", active);
    bool keep = false;
    read("keep", keep);
    if (!err.empty()) {
      error = Where(name) + ", field '" + field + "': " + err;
      return false;
    }
    if (ids_.count(o->id)) {
      error = Where(name) + ": id '" + o->id + "' is used twice";
      return false;
    }
    ids_[o->id] = o;
    if (parent) t->SetParent(parent, false);
    o->SetActive(active);
    if (keep) SceneObject::DontDestroyOnLoad(o);
    if (j.contains("components")) {
      const Json& cs = j["components"];
      if (!cs.is_array()) {
        error = Where(name) + ": \"components\" is not a list";
        return false;
      }
      for (const Json& c : cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          error = Where(name) + ": a component has no \"type\"";
          return false;
        }
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = Types::Find(typeName);
        if (!type || !type->isComponent || !type->create) {
          error = Where(name) + ": unknown component type '" + typeName + "'";
          return false;
        }
        std::unique_ptr<Object> made = type->create();
        auto* comp = static_cast<Component*>(made.release());
        o->Attach(std::unique_ptr<Component>(comp));
        if (c.contains("enabled")) {
          bool en = true;
          std::string e2 = Codec<bool>::Read(c["enabled"], en, none);
          if (!e2.empty()) {
            error = Where(name) + ", component '" + typeName + "', field 'enabled': " + e2;
            return false;
          }
          comp->SetEnabled(en);
        }
        pending_.push_back({comp, type, &c, o});
      }
    }
    if (j.contains("children")) {
      const Json& ch = j["children"];
      if (!ch.is_array()) {
        error = Where(name) + ": \"children\" is not a list";
        return false;
      }
      for (const Json& c : ch)
        if (!Create(c, t, all, error)) return false;
    }
    return true;
  }

  bool Fill(std::string& error) {
    LoadContext ctx{file_, [this](const std::string& id) -> SceneObject* {
                      auto it = ids_.find(id);
                      return it == ids_.end() ? nullptr : it->second;
                    }};
    for (auto& p : pending_) {
      std::string err = Types::ReadFields(*p.type, ErasePtr(static_cast<Object*>(p.component)), *p.json, ctx,
                                          {"type", "enabled"});
      if (!err.empty()) {
        error = Where(p.object->name) + ", component '" + p.type->name + "', " + err;
        return false;
      }
    }
    return true;
  }

private:
  std::string file_;
  std::map<std::string, SceneObject*> ids_;
  std::vector<Pending> pending_;
};

}  // namespace

bool SceneLoader::Parse(const std::string& file, const std::string& text, Json& out, std::string& error) {
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = file + ": malformed JSON: " + e.what();
    return false;
  }
  return true;
}

bool SceneLoader::Build(const std::string& file, const Json& objects, std::vector<SceneObject*>& roots,
                        std::string& error) {
  if (!objects.is_array()) {
    error = file + ": \"objects\" is not a list";
    return false;
  }
  Scene& scene = Scene::Current();
  scene.BeginBuild();
  Builder b(file);
  std::vector<SceneObject*> all;
  bool ok = true;
  for (const Json& j : objects) {
    size_t before = all.size();
    if (!b.Create(j, nullptr, all, error)) {
      ok = false;
      break;
    }
    if (all.size() > before) roots.push_back(all[before]);
  }
  if (ok) ok = b.Fill(error);
  if (!ok) {
    roots.clear();
    scene.DiscardBuild(all);
    return false;
  }
  scene.EndBuild(all);
  return true;
}

bool SceneLoader::LoadSceneFile(const std::string& file, std::string& error) {
  std::string text;
  if (!Assets::ReadText(file, text, error)) return false;
  Json j;
  if (!Parse(file, text, j, error)) return false;
  if (!j.is_object() || !j.contains("objects")) {
    error = file + ": a scene file needs an \"objects\" list";
    return false;
  }
  std::vector<SceneObject*> roots;
  return Build(file, j["objects"], roots, error);
}

}  // namespace Engine
