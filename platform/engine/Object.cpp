#include "platform/engine/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(nextId++) {}
Object::~Object() = default;

}  // namespace Engine
