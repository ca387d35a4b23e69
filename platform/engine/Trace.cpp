/*
 * Stamps events with the frame and game time and passes them to one installed sink; SetSink keeps
 * enabled in step with it.
 */
#include "platform/engine/Trace.h"

#include "platform/base/ProcessStatics.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {
Trace::Sink& TheSink() {
  static Trace::Sink sink;
  // The static registers the reset once, on first use of the sink.
  static const bool forgettable = ProcessStatics::OnReset([] { Trace::SetSink(nullptr); });
  (void)forgettable;
  return sink;
}
}  // namespace

void Trace::SetSink(Sink sink) {
  TheSink() = std::move(sink);
  enabled = static_cast<bool>(TheSink());
}

void Trace::Emit(const std::string& event, Json fields) {
  if (!enabled) return;
  Json line;
  line["frame"] = Time::frameCount;
  line["time"] = Time::timeAsDouble;
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = v;
  TheSink()(line);
}

}  // namespace Engine
