#pragma once
// An advertising SDK event: a list of handlers called in subscription order.
//
//   Ads::Event<>::Token t = banner->OnAdLoaded.Subscribe([] { ... });
//   banner->OnAdLoaded.Unsubscribe(t);     // an unknown token does nothing
//   video->OnAdRewarded.Subscribe([](const Ads::Reward& r) { ... });
//
// Subscribe returns a token naming that one subscription; the same handler
// subscribed twice gets two tokens. Raise calls a snapshot of the list, so a
// handler may subscribe or unsubscribe (itself or others) while it runs; the
// change takes effect from the next Raise. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Ads {

// What a rewarded video grants when the user has earned it.
struct Reward {
  std::string type;
  double amount = 0;
};

template <typename... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;  // 0 is never given out

  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    Token token = nextToken_++;
    entries_.push_back({token, std::move(handler)});
    return token;
  }

  // Removes the subscription `token`; false when it is not subscribed.
  bool Unsubscribe(Token token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->token == token) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  void Raise(const Args&... args) const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& entry : snapshot) entry.handler(args...);
  }

  std::size_t HandlerCount() const { return entries_.size(); }

private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Token nextToken_ = 1;
};

}  // namespace Ads
