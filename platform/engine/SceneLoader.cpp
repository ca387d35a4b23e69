#include "platform/engine/SceneLoader.h"

#include <map>

#include "platform/base/Catch.h"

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

// Builds one file's objects: Create makes each object with its own fields,
// components and children; Fill then reads the components' fields, once
// every object of the file exists for references to name.
class Builder {
public:
  explicit Builder(std::string file) : file_(std::move(file)) {}

  Status Create(const Json& j, Transform* parent, std::vector<SceneObject*>& all) {
    Result<std::string> name = CheckEntry(j);
    if (!name) return name.error();
    Ref<SceneObject> ref = SceneObject::Create(*name);
    SceneObject* o = ref.Get();
    all.push_back(o);
    if (Status placed = Place(j, o, parent); !placed) return placed;
    if (Status made = AddComponents(j, o); !made) return made;
    return CreateChildren(j, o, all);
  }

  Status Fill() {
    LoadContext ctx{file_, [this](const std::string& id) -> SceneObject* {
                      auto it = ids_.find(id);
                      return it == ids_.end() ? nullptr : it->second;
                    }};
    for (auto& p : pending_) {
      Status read =
          Types::ReadFields(*p.type, ErasePtr(static_cast<Object*>(p.component)), *p.json, ctx, {"type", "enabled"});
      if (!read) return Error{Where(p.object->name) + ", component '" + p.type->name + "', " + read.error().message};
    }
    return {};
  }

private:
  std::string Where(const std::string& object) const { return file_ + ": object '" + object + "'"; }

  // An object entry is a JSON object with a name and only known keys; its name.
  Result<std::string> CheckEntry(const Json& j) const {
    if (!j.is_object()) return Error{file_ + ": an object entry is not a JSON object"};
    static const char* known[] = {"name", "id", "active", "layer", "position", "rotation", "scale", "components",
                                  "children", "keep"};
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    if (name.empty()) return Error{file_ + ": an object has no \"name\""};
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (auto* n : known) ok |= (k == n);
      if (!ok) return Error{Where(name) + ": unknown key '" + k + "'"};
    }
    return name;
  }

  // The object's own fields: id, layer, transform, active and keep flags.
  Status Place(const Json& j, SceneObject* o, Transform* parent) {
    LoadContext none{file_, nullptr};
    Status status;
    std::string field;
    auto read = [&](const char* key, auto& out) {
      if (!status || !j.contains(key)) return;
      field = key;
      status = Codec<std::decay_t<decltype(out)>>::Read(j[key], out, none);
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
    if (!status) return Error{Where(o->name) + ", field '" + field + "': " + status.error().message};
    if (ids_.count(o->id)) return Error{Where(o->name) + ": id '" + o->id + "' is used twice"};
    ids_[o->id] = o;
    if (parent) t->SetParent(parent, false);
    o->SetActive(active);
    if (keep) SceneObject::DontDestroyOnLoad(o);
    return {};
  }

  // Makes each listed component by type name and sets its enabled flag; its
  // other fields wait for Fill.
  Status AddComponents(const Json& j, SceneObject* o) {
    if (!j.contains("components")) return {};
    const Json& cs = j["components"];
    if (!cs.is_array()) return Error{Where(o->name) + ": \"components\" is not a list"};
    LoadContext none{file_, nullptr};
    for (const Json& c : cs) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return Error{Where(o->name) + ": a component has no \"type\""};
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = Types::Find(typeName);
      if (!type || !type->isComponent || !type->create)
        return Error{Where(o->name) + ": unknown component type '" + typeName + "'"};
      std::unique_ptr<Object> made = type->create();
      auto* comp = static_cast<Component*>(made.release());
      o->Attach(std::unique_ptr<Component>(comp));
      if (c.contains("enabled")) {
        bool en = true;
        if (Status read = Codec<bool>::Read(c["enabled"], en, none); !read)
          return Error{Where(o->name) + ", component '" + typeName + "', field 'enabled': " + read.error().message};
        comp->SetEnabled(en);
      }
      pending_.push_back({comp, type, &c, o});
    }
    return {};
  }

  Status CreateChildren(const Json& j, SceneObject* o, std::vector<SceneObject*>& all) {
    if (!j.contains("children")) return {};
    const Json& ch = j["children"];
    if (!ch.is_array()) return Error{Where(o->name) + ": \"children\" is not a list"};
    for (const Json& c : ch)
      if (Status made = Create(c, o->transform(), all); !made) return made;
    return {};
  }

  std::string file_;
  std::map<std::string, SceneObject*> ids_;
  std::vector<Pending> pending_;
};

}  // namespace

Result<Json> SceneLoader::Parse(const std::string& file, const std::string& text) {
  Json out;
  if (Status parsed = Catch([&] { out = Json::parse(text); }); !parsed)
    return Error{file + ": malformed JSON: " + parsed.error().message};
  return out;
}

Result<std::vector<SceneObject*>> SceneLoader::Build(const std::string& file, const Json& objects) {
  if (!objects.is_array()) return Error{file + ": \"objects\" is not a list"};
  Scene& scene = Scene::Current();
  scene.BeginBuild();
  Builder b(file);
  std::vector<SceneObject*> all, roots;
  Status built;
  for (const Json& j : objects) {
    size_t before = all.size();
    built = b.Create(j, nullptr, all);
    if (!built) break;
    if (all.size() > before) roots.push_back(all[before]);
  }
  if (built) built = b.Fill();
  if (!built) {
    scene.DiscardBuild(all);
    return built.error();
  }
  scene.EndBuild(all);
  return roots;
}

Result<Json> SceneLoader::ParseFile(const std::string& file) {
  Result<std::string> text = Assets::ReadText(file);
  if (!text) return text.error();
  return Parse(file, *text);
}

Status SceneLoader::LoadSceneFile(const std::string& file) {
  Result<Json> j = ParseFile(file);
  if (!j) return j.error();
  return LoadScene(file, *j);
}

Status SceneLoader::LoadScene(const std::string& file, const Json& scene) {
  if (!scene.is_object() || !scene.contains("objects")) return Error{file + ": a scene file needs an \"objects\" list"};
  Result<std::vector<SceneObject*>> roots = Build(file, scene["objects"]);
  if (!roots) return roots.error();
  return {};
}

}  // namespace Engine
