#pragma once
// Settings assets: data objects authored in the editor, loaded by class name
// from assets/resources/NAME.json (the JSON object of their fields).
//
//   class Audio : public ScriptableObject { ... };   // registered as "Audio"
//   Audio* a = Resources::Load<Audio>("Audio");       // null when the file is missing
//
// One loaded object per name, for the whole process. A malformed file logs an
// error naming the file and the field, and loads nothing.

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"

namespace Engine {

class ScriptableObject : public Object {
public:
};

class Resources {
public:
  static Object* Load(const std::string& name, const TypeInfo& type);
  template <class T>
  static T* Load(const std::string& name) {
    const TypeInfo* type = Types::Get<T>();
    if (!type) return nullptr;
    return dynamic_cast<T*>(Load(name, *type));
  }

private:
  static std::map<std::string, std::unique_ptr<Object>>& Loaded();
};

}  // namespace Engine
