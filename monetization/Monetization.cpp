/*
 * Routes advertisement requests from game code to whichever providers have subscribed. Each
 * request takes a snapshot of its handler list and works on that, so a handler may change the list
 * while the request runs. Showing draws one handler, hiding reaches them all, and rewarded
 * requests and availability checks go in list order until one says yes. Handlers run through
 * Guarded, which turns a throw into a log line.
 */
#include "monetization/Monetization.h"

#include <utility>

#include "platform/base/Catch.h"
#include "platform/base/ProcessStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Vesk {
namespace {

std::string HandlerName(const std::string& name) { return name.empty() ? std::string("handler") : name; }

// Runs one handler; a failure is logged.
template <class Call>
void Guarded(const char* request, const std::string& name, Call&& call) {
  if (Engine::Status s = Engine::Catch(std::forward<Call>(call)); !s)
    Engine::Log::Error(
        Engine::Explain(std::string("Monetization.") + request + ": " + HandlerName(name) + " failed", s.error()));
}

template <class List>
bool AnyAvailable(const char* request, const List& list) {
  auto snapshot = list.Load();
  for (const auto& h : *snapshot) {
    // Starts as false for each handler: a predicate that throws never assigns it, so it counts as
    // a no and the loop moves on.
    bool available = false;
    Guarded(request, h.name, [&] { available = h.call(); });
    if (available) return true;
  }
  return false;
}

// A uniform random index below `count` (count > 0).
std::size_t PickOne(std::size_t count) {
  // The upper bound is exclusive: a count of 3 gives 0, 1 or 2. Callers turn an empty list away
  // first.
  return static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(count)));
}

}  // namespace

// The events are emptied through their inner list_, as a facade event offers others only
// subscribing and unsubscribing; the validate lists are plain handler lists and are cleared
// directly.
const bool Monetization::forgettable_ = Engine::ProcessStatics::OnReset([] {
  onShowingAds.list_.Clear();
  onHidingAds.list_.Clear();
  onVideoShowing.list_.Clear();
  onRewardVideoShowing.list_.Clear();
  onVideoValidate.Clear();
  onRewardVideoValidate.Clear();
});

void Monetization::Reflect(Engine::TypeBuilder<Monetization>& t) {
  t.Field("showVeskLog", &Monetization::showVeskLog);
  t.Field("showDummyClient", &Monetization::showDummyClient);
}

bool Monetization::isVideoAvaiable() { return AnyAvailable("isVideoAvaiable", onVideoValidate); }

bool Monetization::isRewardVideoAvaiable() {
  return AnyAvailable("isRewardVideoAvaiable", onRewardVideoValidate);
}

void Monetization::Show(const std::vector<AdType>& types) {
  auto snapshot = onShowingAds.Handlers();
  if (snapshot->empty()) {
    Engine::Log::Info("Ads Not Found!");
    return;
  }
  // The reference points into the snapshot, which therefore has to outlive the call.
  const auto& h = (*snapshot)[PickOne(snapshot->size())];
  Guarded("Show", h.name, [&] { h.call(types); });
}

void Monetization::Hide(const std::vector<AdType>& types) {
  auto snapshot = onHidingAds.Handlers();
  // Each handler is guarded separately, so one that throws does not keep the later ones from
  // hiding their ads.
  for (const auto& h : *snapshot) Guarded("Hide", h.name, [&] { h.call(types); });
}

void Monetization::ShowVideo() {
  auto snapshot = onVideoShowing.Handlers();
  if (snapshot->empty()) {
    Engine::Log::Info("Video Ads Not Found!");
    return;
  }
  const auto& h = (*snapshot)[PickOne(snapshot->size())];
  Guarded("ShowVideo", h.name, [&] { h.call(); });
}

void Monetization::ShowRewardVideo(const AdCallback& onCompleted, const AdCallback& onSkipped,
                                   const AdCallback& onCancelled) {
  auto snapshot = onRewardVideoShowing.Handlers();
  if (snapshot->empty()) {
    Engine::Log::Info("Video Reward Ads Not Found!");
    return;
  }
  for (const auto& h : *snapshot) {
    bool accepted = false;
    Guarded("ShowRewardVideo", h.name, [&] { accepted = h.call(onCompleted, onSkipped, onCancelled); });
    // The first acceptance ends the request: if A declines and B accepts, a third handler C is not
    // asked.
    if (accepted) {
      Engine::Log::Info("Show video reward, " + HandlerName(h.name));
      return;
    }
  }
  // Reached when every handler declined or threw. The facade itself calls none of the callbacks
  // here, so the outcome shows only in the log.
  Engine::Log::Info("Video not found");
}

void Monetization::OnInitialized() { ScriptableSingleton<Monetization>::OnInitialized(); }

}  // namespace Vesk
