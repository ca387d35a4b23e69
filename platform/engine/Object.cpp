/*
 * Gives each object an id from one atomic counter and a shared life record that Refs keep after
 * its destruction.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/Reflection.h"

namespace Engine {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(nextId++) {}
Object::~Object() = default;

const char* Object::TypeName() const {
  const TypeInfo* type = Types::Of(*this);
  return type ? type->name.c_str() : "Object";
}

}  // namespace Engine
