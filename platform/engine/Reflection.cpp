/*
 * Keeps the process's class descriptions and the codec parts that need no template. Insert enters
 * a TypeInfo, which TypeBuilder then fills; lookups go by name or C++ class and follow base
 * pointers upwards. ReadFields and WriteFields go through each FieldInfo to Codec<T>, which for a
 * record comes back to them. Errors return as Status, gaining the field name at each level. Bases
 * must be registered before their subclasses, because the base pointer is resolved once, on
 * insertion.
 */
#include "platform/engine/Reflection.h"

#include <map>

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Engine {
namespace {
// Every registered class, by name and by C++ class, in registration order.
// A class registered again replaces its entry; the old description stays
// alive for whoever still holds it.
struct Registry {
  // Owns the descriptions; the two maps only point into it. Growth moves the unique_ptrs but not
  // the TypeInfos, so those pointers hold.
  std::vector<std::unique_ptr<TypeInfo>> all;
  std::map<std::string, TypeInfo*> byName;
  std::map<std::type_index, TypeInfo*> byClass;
};
Registry& Classes() {
  static Registry r;
  // A process reset forgets every registration (each class's slot with it).
  static const bool forgettable = ProcessStatics::OnReset([] { r = Registry(); });
  (void)forgettable;
  return r;
}
// Not emptied on a process reset: each record codec keeps a static reference to its entry, which
// clearing would leave dangling.
std::map<std::string, std::unique_ptr<TypeInfo>>& Records() {
  static std::map<std::string, std::unique_ptr<TypeInfo>> r;
  return r;
}
}  // namespace

// The pointers lead into the `fields` vectors, so they hold only until another field is added to
// one of them.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (auto& f : fields) out.push_back(&f);
  return out;
}

// Own fields are searched before the base's, so a subclass field hides a base field of the same
// name.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return base ? base->FindField(n) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return base ? base->FindMethod(n) : nullptr;
}

TypeInfo& Types::Insert(const std::string& name, const std::string& baseName, bool isComponent,
                        std::unique_ptr<Object> (*create)(), std::type_index cls, TypeInfo*& slot) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->baseName = baseName;
  // Resolved here and not again: if the base is registered anew later, this class still points at
  // the old description.
  if (!baseName.empty()) info->base = Find(baseName);
  info->isComponent = isComponent;
  info->create = create;
  Registry& r = Classes();
  TypeInfo* raw = info.get();
  r.all.push_back(std::move(info));
  r.byName[raw->name] = raw;
  r.byClass.insert_or_assign(cls, raw);
  ProcessStatics::ForgetOnReset(slot);
  slot = raw;
  return *raw;
}

const TypeInfo* Types::Find(const std::string& name) {
  auto& byName = Classes().byName;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* Types::Of(const Object& o) {
  auto& byClass = Classes().byClass;
  // typeid gives the object's most derived class, so an unregistered subclass of a registered
  // class yields null, not its base's description.
  auto it = byClass.find(std::type_index(typeid(o)));
  return it == byClass.end() ? nullptr : it->second;
}

// One erased pointer serves every class in the chain, because fields of Object's subclasses are
// stored as members of Object.
void Types::ReleaseSceneRefs(Object& o) {
  // Each class's own fields, up the bases: no list of them all is needed.
  for (const TypeInfo* type = Of(o); type; type = type->base)
    for (const FieldInfo& f : type->fields) f.Release(ErasePtr(&o));
}

Status Types::Check() {
  std::string problems;
  for (auto& [name, type] : Classes().byName) {
    // A base that was named but not resolved is the failure; looking it up again now tells late
    // registration from none at all.
    if (type->baseName.empty() || type->base) continue;
    if (!problems.empty()) problems += "; ";
    problems += "type '" + name + "' names base '" + type->baseName + "', " +
                (Find(type->baseName) ? "registered after it" : "which is not registered");
  }
  if (problems.empty()) return {};
  return Error{problems};
}

const TypeInfo& RecordInfo(const std::string& key, void (*build)(TypeInfo&)) {
  auto& r = Records();
  // References to std::map entries survive later insertions, so callers may keep the result.
  auto& slot = r[key];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = key;
    build(*slot);
  }
  return *slot;
}

// Stops at the first error, and fields read before it keep their new values. A name in `skip` is
// passed over even if the type has no such field.
Status Types::ReadFields(const TypeInfo& type, void* owner, const Json& json, LoadContext& ctx,
                           const std::vector<std::string>& skip) {
  if (!json.is_object()) return TypeError("an object", json);
  for (auto& [key, value] : json.items()) {
    bool skipped = false;
    for (auto& s : skip) skipped |= (s == key);
    if (skipped) continue;
    const FieldInfo* f = type.FindField(key);
    if (!f) return Error{"field '" + key + "': no such field on " + type.name};
    if (Status read = f->Read(owner, value, ctx); !read) return Error{"field '" + key + "': " + read.error().message};
  }
  return {};
}

Json Types::WriteFields(const TypeInfo& type, const void* owner) {
  Json out = Json::object();
  for (const FieldInfo* f : type.AllFields()) out[f->name] = f->Write(owner);
  return out;
}

Error TypeError(const char* expected, const Json& got) {
  std::string text = got.dump();
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return Error{std::string("expected ") + expected + ", found " + text};
}

Status Codec<Quaternion>::Read(const Json& j, Quaternion& v, LoadContext&) {
  if (j.is_number()) {  // degrees about z, as authored in 2D
    v = Quaternion::AngleAxisZ(j.get<float>());
    return {};
  }
  return ReadFloats(j, v, "Quaternion");
}

Status Codec<Color>::Read(const Json& j, Color& v, LoadContext&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return Error{"expected a colour as #rrggbb or #rrggbbaa"};
    auto hex = [&](size_t i) -> int {
      try {
        return std::stoi(s.substr(i, 2), nullptr, 16);
      } catch (...) {
        return -1;
      }
    };
    // "#ff8000" gives 255, 128 and 0 with alpha 255, stored as 1, about 0.502, 0 and 1.
    int r = hex(0), g = hex(2), b = hex(4), a = s.size() == 8 ? hex(6) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return Error{"expected a colour as #rrggbb or #rrggbbaa"};
    v = Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
    return {};
  }
  // Only a list of three is handled here; other lengths fall through to ReadFloats, which wants
  // every part.
  if (j.is_array() && j.size() == 3) {
    Vector3 rgb;  // r, g and b in order; alpha 1
    if (Status read = ReadFloats(j, rgb, "Color"); !read) return read;
    v = Color(rgb.x, rgb.y, rgb.z, 1);
    return {};
  }
  if (j.is_object()) {
    // The colour's own wording, and the number checked before the name, as
    // its error texts have always been.
    for (auto& [k, val] : j.items()) {
      if (!val.is_number()) return Error{"expected colour member '" + k + "' as a number"};
      float* part = FindPart(v, k);
      if (!part) return Error{"unknown colour member '" + k + "'"};
      *part = val.get<float>();
    }
    return {};
  }
  return ReadFloats(j, v, "Color");
}

Result<SceneObject*> ResolveSceneObject(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) return TypeError("an object id", j);
  std::string id = j.get<std::string>();
  SceneObject* found = ctx.FindObject(id);
  if (!found) return Error{"refers to object '" + id + "', which is not there"};
  return found;
}

// `o` must not be null; the Ref codec tests that before calling. A component is written as its
// scene object's id, and reading finds it again by type with GetComponent, so the id alone doesn't
// tell two components of one object apart.
std::string ObjectIdOf(const Object* o) {
  if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->id;
  if (auto* c = dynamic_cast<const Component*>(o)) return c->sceneObject() ? c->sceneObject()->id : "";
  return o->name;
}

}  // namespace Engine
