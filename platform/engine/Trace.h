#pragma once
// Engine events as JSON lines, for the program's --trace option and tests.
//
//   Trace::Emit("sound", {{"object", name}, {"clip", clip}, {"mode", "once"}});
//
// Each event gets "frame" and "time" added. Nothing is built unless a sink
// is installed (Trace::enabled), so tracing costs nothing when off.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace Engine {

class Trace {
public:
  using Json = nlohmann::ordered_json;
  using Sink = std::function<void(const Json&)>;

  static inline bool enabled = false;
  static void SetSink(Sink sink);
  static void Emit(const std::string& event, Json fields);
};

}  // namespace Engine
