#pragma once
// One description per class of its fields (in declaration order) and of the
// public methods that animation events and buttons call by name. It serves
// the scene and template loaders, the settings assets and the JSON text of
// saved objects alike.
//
//   class Cup : public Component {
//   public:
//     static void Reflect(TypeBuilder<Cup>& t) {
//       t.Field("tutorialDelay", &Cup::tutorialDelay);
//       t.Method("ShowBorax", &Cup::ShowBorax);   // void(float) or void()
//     }
//   };
//   Types::Register<Cup>("Cup");
//   Types::Register<Brass>("Brass", "Cup");       // a subclass names its base, registered before it
//   if (Engine::Status s = Types::Check(); !s) ...  // at start-up: every named base was there
//
// The registration is the one place a class's name is written: TypeName()
// and Types::Of answer from it, by the object's C++ class.
//
// Field values are read and written by Codec<T>, which knows numbers, texts,
// vectors, colours, enums (as ints), lists, records with their own Reflect,
// references to scene objects and components (by object id) and assets (by
// path under assets/).

#include <cstddef>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/base/ProcessStatics.h"
#include "platform/base/Result.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ValueParts.h"

namespace Engine {

using Json = nlohmann::ordered_json;
class SceneObject;
class Component;

// Where a value being read comes from, for error messages and references.
// A reader that knows scene objects by id sets `findObject` (a plain
// function, handed `finder` back) to look them up; with none, every
// reference to an object is an error.
struct LoadContext {
  std::string file;
  SceneObject* (*findObject)(const void* finder, const std::string& id) = nullptr;
  const void* finder = nullptr;

  // The object of that id, or null if there is none (or nobody to ask).
  SceneObject* FindObject(const std::string& id) const { return findObject ? findObject(finder, id) : nullptr; }
};

// A pointer to a member (a field or a method) of some class, kept without
// its type: the one place that stores it (TypeBuilder) and the functions it
// hands it to agree on the type. Member pointers are trivially copyable, so
// a copy of their bytes is the pointer.
class ErasedMember {
public:
  template <class M>
  static ErasedMember Of(M member) {
    static_assert(std::is_member_pointer_v<M> && std::is_trivially_copyable_v<M>);
    static_assert(sizeof(M) <= kSize);
    ErasedMember e;
    std::memcpy(e.bytes_, &member, sizeof(M));
    return e;
  }
  template <class M>
  M As() const {
    M member;
    std::memcpy(&member, bytes_, sizeof(M));
    return member;
  }

private:
  static constexpr size_t kSize = 2 * sizeof(void*) + sizeof(std::ptrdiff_t);
  unsigned char bytes_[kSize] = {};  // copied in and out whole, so needing no alignment
};

class FieldInfo {
public:
  using ReadFn = Status (*)(const ErasedMember&, void* owner, const Json& value, LoadContext& ctx);
  using WriteFn = Json (*)(const ErasedMember&, const void* owner);
  using ReleaseFn = void (*)(const ErasedMember&, void* owner);

  // `release` is null for a field that refers to nothing in the scene.
  FieldInfo(std::string name, ErasedMember member, ReadFn read, WriteFn write, ReleaseFn release)
      : name(std::move(name)), member_(member), read_(read), write_(write), release_(release) {}

  std::string name;

  // Nothing on success, else an Error saying what is wrong with the value.
  Status Read(void* owner, const Json& value, LoadContext& ctx) const { return read_(member_, owner, value, ctx); }
  Json Write(const void* owner) const { return write_(member_, owner); }
  // Whether the field refers to something in the scene (objects and
  // components, alone or in lists), which Release clears.
  bool RefersIntoScene() const { return release_ != nullptr; }
  void Release(void* owner) const {
    if (release_) release_(member_, owner);
  }

private:
  ErasedMember member_;
  ReadFn read_;
  WriteFn write_;
  ReleaseFn release_;
};

class MethodInfo {
public:
  using CallFn = void (*)(const ErasedMember&, void* owner, float arg);

  MethodInfo(std::string name, bool takesFloat, ErasedMember member, CallFn call)
      : name(std::move(name)), takesFloat(takesFloat), member_(member), call_(call) {}

  std::string name;
  bool takesFloat = false;

  // Calls the method on `owner`; `arg` is passed only to a method that takes a float.
  void Call(void* owner, float arg) const { call_(member_, owner, arg); }

private:
  ErasedMember member_;
  CallFn call_;
};

class TypeInfo {
public:
  std::string name;
  std::string baseName;            // as given at registration; empty for none
  const TypeInfo* base = nullptr;  // null when there is none, or it was not registered first
  bool isComponent = false;
  std::unique_ptr<Object> (*create)() = nullptr;  // null for abstract types and records
  std::vector<FieldInfo> fields;                  // own fields only
  std::vector<MethodInfo> methods;

  // Base fields first, then own, each in declaration order.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
};

class Types {
public:
  template <class T>
  static TypeInfo& Register(const std::string& name, const std::string& baseName = "");
  static const TypeInfo* Find(const std::string& name);
  template <class T>
  static const TypeInfo* Get() {
    return Slot<T>();
  }
  // The description of the object's own C++ class, or null if it was never registered.
  static const TypeInfo* Of(const Object& o);
  // Every base named at registration was registered before its subclass;
  // the error names each subclass and its missing base.
  [[nodiscard]] static Status Check();

  // Reads every member of `json` into the object's fields. Unknown members
  // are an error; missing ones keep their value. The error names the field.
  static Status ReadFields(const TypeInfo& type, void* owner, const Json& json, LoadContext& ctx,
                           const std::vector<std::string>& skip = {});
  static Json WriteFields(const TypeInfo& type, const void* owner);
  // Clears every reflected field of the object that refers into the scene,
  // so a destroyed object holds nothing of the scene alive.
  static void ReleaseSceneRefs(Object& o);

private:
  // Makes and enters the description of class `cls` (what Register does for
  // every class alike), and points the class's slot at it.
  static TypeInfo& Insert(const std::string& name, const std::string& baseName, bool isComponent,
                          std::unique_ptr<Object> (*create)(), std::type_index cls, TypeInfo*& slot);
  template <class T>
  static TypeInfo*& Slot() {
    static TypeInfo* info = nullptr;
    return info;
  }
};

template <class T>
void* ErasePtr(T* p) {
  if constexpr (std::is_base_of_v<Object, T>)
    return static_cast<void*>(static_cast<Object*>(p));
  else
    return static_cast<void*>(p);
}
template <class T>
T* UnerasePtr(void* p) {
  if constexpr (std::is_base_of_v<Object, T>)
    return static_cast<T*>(static_cast<Object*>(p));
  else
    return static_cast<T*>(p);
}
template <class T>
const T* UnerasePtr(const void* p) {
  if constexpr (std::is_base_of_v<Object, T>)
    return static_cast<const T*>(static_cast<const Object*>(p));
  else
    return static_cast<const T*>(p);
}

template <class T, class = void>
struct Codec;

// Whether a field's type refers into the scene, and how to let go of it
// (specialised for references in RefCodec.h).
template <class F>
struct SceneRefs {
  static constexpr bool held = false;
};

// The class whose fields a field's functions are made for: Object for a
// field of any class derived from it, so that one function serves a field
// type in every class, else the class `T` being described (records and the
// like).
template <class T, class C>
using MemberRoot = std::conditional_t<std::is_base_of_v<Object, C>, Object, T>;

// The functions a FieldInfo is given for a field of type F in members of R.
template <class R, class F>
struct FieldAccess {
  using Member = F R::*;
  static Status Read(const ErasedMember& m, void* owner, const Json& value, LoadContext& ctx) {
    return Codec<F>::Read(value, UnerasePtr<R>(owner)->*m.As<Member>(), ctx);
  }
  static Json Write(const ErasedMember& m, const void* owner) {
    return Codec<F>::Write(UnerasePtr<R>(owner)->*m.As<Member>());
  }
  static void Release(const ErasedMember& m, void* owner) {
    SceneRefs<F>::Release(UnerasePtr<R>(owner)->*m.As<Member>());
  }
};

// The functions a MethodInfo is given for a method of C, called on a T. A
// method is called through its own class, never through a base it was
// converted to: the object it is called on is exactly what it expects.
template <class T, class C>
struct MethodAccess {
  static void CallPlain(const ErasedMember& m, void* owner, float) {
    C* self = UnerasePtr<T>(owner);
    (self->*m.As<void (C::*)()>())();
  }
  static void CallFloat(const ErasedMember& m, void* owner, float a) {
    C* self = UnerasePtr<T>(owner);
    (self->*m.As<void (C::*)(float)>())(a);
  }
};

template <class T>
class TypeBuilder {
public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class C, class F>
  TypeBuilder& Field(const std::string& name, F C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    using R = MemberRoot<T, C>;
    using Access = FieldAccess<R, F>;
    // A member of C is one of its base R too, and is only ever reached
    // through an R that is in fact a T: the pointer converts to one into R.
    FieldInfo::ReleaseFn release = nullptr;
    if constexpr (SceneRefs<F>::held) release = &Access::Release;
    info_.fields.emplace_back(name, ErasedMember::Of(static_cast<F R::*>(member)), &Access::Read, &Access::Write,
                              release);
    return *this;
  }

  template <class C>
  TypeBuilder& Method(const std::string& name, void (C::*m)()) {
    info_.methods.emplace_back(name, false, ErasedMember::Of(m), &MethodAccess<T, C>::CallPlain);
    return *this;
  }
  template <class C>
  TypeBuilder& Method(const std::string& name, void (C::*m)(float)) {
    info_.methods.emplace_back(name, true, ErasedMember::Of(m), &MethodAccess<T, C>::CallFloat);
    return *this;
  }

private:
  TypeInfo& info_;
};

template <class T>
TypeInfo& Types::Register(const std::string& name, const std::string& baseName) {
  std::unique_ptr<Object> (*create)() = nullptr;
  if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    create = [] { return std::unique_ptr<Object>(new T()); };
  TypeInfo& ref = Insert(name, baseName, std::is_base_of_v<Component, T>, create, typeid(T), Slot<T>());
  TypeBuilder<T> builder(ref);
  T::Reflect(builder);
  return ref;
}

// ---- codecs --------------------------------------------------------------

// "expected <what>, found <the value, cut to 40 characters>".
Error TypeError(const char* expected, const Json& got);

template <>
struct Codec<bool> {
  static Status Read(const Json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) return TypeError("true or false", j);
    v = j.get<bool>();
    return {};
  }
  static Json Write(bool v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Status Read(const Json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) return TypeError("an integer", j);
    v = j.get<T>();
    return {};
  }
  static Json Write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Status Read(const Json& j, T& v, LoadContext&) {
    if (!j.is_number()) return TypeError("a number", j);
    v = j.get<T>();
    return {};
  }
  static Json Write(T v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static Status Read(const Json& j, T& v, LoadContext&) {
    if (!j.is_number_integer()) return TypeError("an integer (enumeration value)", j);
    v = static_cast<T>(j.get<std::underlying_type_t<T>>());
    return {};
  }
  static Json Write(T v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct Codec<std::string> {
  static Status Read(const Json& j, std::string& v, LoadContext&) {
    if (j.is_null()) {
      v.clear();
      return {};
    }
    if (!j.is_string()) return TypeError("a text", j);
    v = j.get<std::string>();
    return {};
  }
  static Json Write(const std::string& v) { return v; }
};

// Vectors, rotations and colours, by their named parts (ValueParts.h). The
// scene files' rules are an author's, not the saved preference tables'
// (persistence/PrefsTables.cpp): any JSON number is taken as it comes; a
// value may be a list of every part in order or an object of some of them
// (the others keep their value); a rotation may be degrees about z and a
// colour "#rrggbb", "#rrggbbaa" or a list of r, g, b. The writer puts each
// part as the float it is; the JSON texts of saved objects are written with
// it (persistence/File), so its form stays as it is.
//
// A list of every part of `v` in order, or an object of some of them; `what`
// names the kind of value in the error.
template <class T>
Status ReadFloats(const Json& j, T& v, const char* what) {
  constexpr size_t n = kPartCount<T>;
  if (j.is_array()) {
    if (j.size() != n) return Error{std::string("expected ") + what + " as " + std::to_string(n) + " numbers"};
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) return Error{std::string("expected ") + what + " as numbers"};
      v.*Parts<T>::kMembers[i] = j[i].get<float>();
    }
    return {};
  }
  if (j.is_object()) {
    for (const auto& item : j.items()) {
      const std::string& k = item.key();
      const Json& part = item.value();
      float* target = FindPart(v, k);
      if (!target) return Error{std::string("unknown ") + what + " member '" + k + "'"};
      if (!part.is_number()) return Error{std::string("expected ") + what + " member '" + k + "' as a number"};
      *target = part.get<float>();
    }
    return {};
  }
  return TypeError(what, j);
}

// An object of every part, each as the float it is.
template <class T>
Json PartsToJson(const T& v) {
  Json j = Json::object();
  EachPart(v, [&](const char* name, float part) { j[name] = part; });
  return j;
}

template <>
struct Codec<Vector2> {
  static Status Read(const Json& j, Vector2& v, LoadContext&) { return ReadFloats(j, v, "Vector2"); }
  static Json Write(Vector2 v) { return PartsToJson(v); }
};
template <>
struct Codec<Vector3> {
  static Status Read(const Json& j, Vector3& v, LoadContext&) { return ReadFloats(j, v, "Vector3"); }
  static Json Write(Vector3 v) { return PartsToJson(v); }
};
template <>
struct Codec<Quaternion> {
  static Status Read(const Json& j, Quaternion& v, LoadContext&);
  static Json Write(Quaternion v) { return PartsToJson(v); }
};
template <>
struct Codec<Color> {
  static Status Read(const Json& j, Color& v, LoadContext&);
  static Json Write(Color v) { return PartsToJson(v); }
};

template <class T>
struct Codec<std::vector<T>> {
  static Status Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.clear();
      return {};
    }
    if (!j.is_array()) return TypeError("a list", j);
    std::vector<T> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item{};
      if (Status read = Codec<T>::Read(j[i], item, ctx); !read)
        return Error{"item " + std::to_string(i) + ": " + read.error().message};
      out.push_back(std::move(item));
    }
    v = std::move(out);
    return {};
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& item : v) a.push_back(Codec<T>::Write(item));
    return a;
  }
};

// Records: plain classes with a static Reflect(TypeBuilder<T>&), read as a
// JSON object of their fields.
template <class T>
struct HasReflect {
  template <class U>
  static auto Test(int) -> decltype(U::Reflect(std::declval<TypeBuilder<U>&>()), std::true_type{});
  template <class>
  static std::false_type Test(...);
  static constexpr bool value = decltype(Test<T>(0))::value;
};

const TypeInfo& RecordInfo(const std::string& key, void (*build)(TypeInfo&));

template <class T>
struct Codec<T, std::enable_if_t<HasReflect<T>::value && !std::is_base_of_v<Object, T>>> {
  static const TypeInfo& Info() {
    static const TypeInfo& info = RecordInfo(typeid(T).name(), [](TypeInfo& i) {
      TypeBuilder<T> b(i);
      T::Reflect(b);
    });
    return info;
  }
  static Status Read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_object()) return TypeError("an object", j);
    return Types::ReadFields(Info(), &v, j, ctx);
  }
  static Json Write(const T& v) { return Types::WriteFields(Info(), &v); }
};

// References to scene objects, components and assets.
Result<SceneObject*> ResolveSceneObject(const Json& j, LoadContext& ctx);
std::string ObjectIdOf(const Object* o);

template <class T>
struct Codec<Ref<T>> {
  static Status Read(const Json& j, Ref<T>& v, LoadContext& ctx);
  static Json Write(const Ref<T>& v);
};

}  // namespace Engine

#include "platform/engine/RefCodec.h"
