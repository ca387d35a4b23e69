#include "platform/engine/SceneLoader.h"

#include <map>
#include <string_view>

#include "platform/base/Catch.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoaderText.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Trace.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {

// The "objects" list of a parsed scene file.
Result<const Json*> ObjectsOf(const std::string& file, const Json& scene) {
  if (!scene.is_object() || !scene.contains("objects")) return Error{file + ": a scene file needs an \"objects\" list"};
  return &scene["objects"];
}

struct Pending {
  Component* component;
  const TypeInfo* type;
  const Json* json;
  SceneObject* object;
};

}  // namespace

// Builds one file's objects: Create makes each object with its own fields,
// components and children; Fill then reads the components' fields, once
// every object of the file exists for references to name.
class SceneBuilder {
public:
  explicit SceneBuilder(std::string file) : file_(std::move(file)), context_{file_, &FindAmong, &ids_} {}
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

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

  // The components made so far, whose fields Fill reads.
  size_t pendingCount() const { return pending_.size(); }

  // Reads the fields of the i-th component made.
  Status Fill(size_t i) {
    const Pending& p = pending_[i];
    Status read = Types::ReadFields(*p.type, ErasePtr(static_cast<Object*>(p.component)), *p.json, context_,
                                    {"type", "enabled"});
    if (!read) return Error{Where(p.object->name) + ", component '" + p.type->name + "', " + read.error().message};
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

  using Ids = std::map<std::string, SceneObject*>;
  static SceneObject* FindAmong(const void* ids, const std::string& id) {
    const Ids& known = *static_cast<const Ids*>(ids);
    auto it = known.find(id);
    return it == known.end() ? nullptr : it->second;
  }

  std::string file_;
  Ids ids_;
  std::vector<Pending> pending_;
  LoadContext context_;  // the fields' references are looked up among ids_
};

Result<Json> SceneLoader::Parse(const std::string& file, const std::string& text) {
  Json out;
  // Every parse in the program reads from a string_view: one copy of the
  // parser in the program instead of one per kind of input.
  if (Status parsed = Catch([&] { out = Json::parse(std::string_view(text)); }); !parsed)
    return Error{file + ": malformed JSON: " + parsed.error().message};
  return out;
}

Result<std::vector<SceneObject*>> SceneLoader::Build(const std::string& file, const Json& objects) {
  std::unique_ptr<SceneBuild> build = SceneBuild::OfObjects(file, objects);
  if (Result<bool> done = build->Finish(); !done) return done.error();
  return build->roots();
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
  Result<const Json*> objects = ObjectsOf(file, scene);
  if (!objects) return objects.error();
  Result<std::vector<SceneObject*>> roots = Build(file, **objects);
  if (!roots) return roots.error();
  return {};
}

// The text's parts (SceneText), while the parse is under way.
struct SceneBuild::TextParts {
  SceneText::Parts parts;
  size_t member = 0;  // the next member to parse; the objects after all of them
};

SceneBuild::SceneBuild(std::string file, std::string text)
    : file_(std::move(file)), text_(std::move(text)), phase_(Phase::Parse) {}

SceneBuild::SceneBuild(std::string file, const Json* objects)
    : file_(std::move(file)), objects_(objects), phase_(Phase::Check) {}

SceneBuild::~SceneBuild() = default;

std::unique_ptr<SceneBuild> SceneBuild::OfObjects(std::string file, const Json& objects) {
  return std::unique_ptr<SceneBuild>(new SceneBuild(std::move(file), &objects));
}

Result<bool> SceneBuild::Continue(Clock::time_point deadline, bool wake) {
  if (phase_ == Phase::Done) return true;
  while (wake || !readyToWake()) {
    if (Status step = Step(); !step) {
      Fail();
      return step.error();
    }
    if (phase_ == Phase::Done) break;
    if (deadline != Clock::time_point::max() && Clock::now() >= deadline) break;
  }
  return phase_ == Phase::Done;
}

// A failed build leaves nothing of the file in the scene.
void SceneBuild::Fail() {
  if (builder_ && !wakeBegun_) Scene::Current().DiscardBuild(all_);
  phase_ = Phase::Done;
}

// The text a part at a time: the top-level members other than "objects",
// then each object of "objects". Text of another shape, or a part that does
// not parse, is parsed whole, which gives the result or the error of a
// one-shot parse.
Status SceneBuild::ParseOne() {
  auto whole = [this]() -> Status {
    parts_.reset();
    Result<Json> all = SceneLoader::Parse(file_, text_);
    if (!all) return all.error();
    scene_ = std::move(*all);
    phase_ = Phase::Check;
    return {};
  };
  if (!parts_) {
    std::optional<SceneText::Parts> split = SceneText::Split(text_);
    if (!split) return whole();
    parts_ = std::make_unique<TextParts>();
    parts_->parts = std::move(*split);
    parsedObjects_.reserve(parts_->parts.objects.size());
    scene_ = Json::object();
  }
  auto parse = [this](SceneText::Range r, Json& out) {
    return Catch([&] { out = Json::parse(std::string_view(text_).substr(r.begin, r.end - r.begin)); });
  };
  TextParts& t = *parts_;
  if (t.member < t.parts.members.size()) {
    const SceneText::Member& m = t.parts.members[t.member++];
    Json& value = scene_[std::string(m.key)];
    if (!m.isObjects && !parse(m.value, value)) return whole();
    return {};
  }
  if (parsedObjects_.size() < t.parts.objects.size()) {
    Json object;
    if (!parse(t.parts.objects[parsedObjects_.size()], object)) return whole();
    parsedObjects_.push_back(std::move(object));
    return {};
  }
  for (const SceneText::Member& m : t.parts.members)
    if (m.isObjects) {
      Json& objects = scene_[std::string(m.key)];
      objects = Json::array();
      objects.get_ref<Json::array_t&>() = std::move(parsedObjects_);
    }
  parts_.reset();
  phase_ = Phase::Check;
  return {};
}

Status SceneBuild::Step() {
  Scene& scene = Scene::Current();
  switch (phase_) {
    case Phase::Parse:
      return ParseOne();
    case Phase::Check:
      if (!objects_) {
        Result<const Json*> objects = ObjectsOf(file_, scene_);
        if (!objects) return objects.error();
        objects_ = *objects;
      }
      if (!objects_->is_array()) return Error{file_ + ": \"objects\" is not a list"};
      scene.BeginBuild();
      builder_ = std::make_unique<SceneBuilder>(file_);
      phase_ = Phase::Create;
      return {};
    case Phase::Create:
      if (next_ < objects_->size()) {
        size_t before = all_.size();
        if (Status made = builder_->Create((*objects_)[next_++], nullptr, all_); !made) return made;
        if (all_.size() > before) roots_.push_back(all_[before]);
        return {};
      }
      next_ = 0;
      phase_ = Phase::Fill;
      return {};
    case Phase::Fill:
      if (next_ < builder_->pendingCount()) return builder_->Fill(next_++);
      next_ = 0;
      phase_ = Phase::Wake;
      return {};
    case Phase::Wake:
      if (!wakeBegun_) {
        wakeBegun_ = true;
        if (!scene.FinishBuilding()) {
          phase_ = Phase::Done;  // within another build: that one wakes them
          return {};
        }
      }
      if (next_ < all_.size()) scene.WakeBuilt(all_[next_++]);
      if (next_ >= all_.size()) phase_ = Phase::Done;
      return {};
    case Phase::Done:
      return {};
  }
  return {};
}

}  // namespace Engine
