#pragma once
// Codec for Ref<T>: scene objects and components by object id, assets by
// path; and which references point into the scene (assets do not: they live
// for the process). Included by Reflection.h; not meant to be included on
// its own.

#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

template <class T>
struct SceneRefs<Ref<T>> {
  static constexpr bool held = std::is_base_of_v<SceneObject, T> || std::is_base_of_v<Component, T>;
  static void Release(Ref<T>& r) { r = nullptr; }
};
template <class T>
struct SceneRefs<std::vector<Ref<T>>> {
  static constexpr bool held = SceneRefs<Ref<T>>::held;
  static void Release(std::vector<Ref<T>>& list) { list.clear(); }
};

template <class T>
Status Codec<Ref<T>>::Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = Ref<T>();
    return {};
  }
  if constexpr (std::is_base_of_v<Asset, T>) {
    if (!j.is_string()) return TypeError("an asset path", j);
    Result<T*> a = Assets::Load<T>(j.get<std::string>());
    if (!a) return a.error();
    v = Ref<T>(*a);
    return {};
  } else if constexpr (std::is_same_v<T, SceneObject>) {
    Result<SceneObject*> o = ResolveSceneObject(j, ctx);
    if (!o) return o.error();
    v = Ref<T>(*o);
    return {};
  } else if constexpr (std::is_base_of_v<Component, T>) {
    Result<SceneObject*> o = ResolveSceneObject(j, ctx);
    if (!o) return o.error();
    T* c = (*o)->GetComponent<T>();
    if (!c) return Error{"object '" + (*o)->id + "' has no component of the referenced kind"};
    v = Ref<T>(c);
    return {};
  } else {
    static_assert(sizeof(T) == 0, "Ref<T> fields must refer to a scene object, a component or an asset");
  }
}

template <class T>
Json Codec<Ref<T>>::Write(const Ref<T>& v) {
  if (v.IsNull()) return nullptr;
  if constexpr (std::is_base_of_v<Asset, T>) {
    return v->path;
  } else {
    return ObjectIdOf(v.Get());
  }
}

}  // namespace Engine
