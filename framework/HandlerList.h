#pragma once
// Lists of handlers of one shape that may be changed from any thread, and
// the events built on them.
//
//   HandlerList<void(const std::vector<AdType>&)> list;
//   list.Subscribe(&AdMob::Show, "AdMob");        // identity: the function
//   auto token = list.Subscribe([&](const std::vector<AdType>&) { ... });
//   for (const auto& h : *list.Load()) h.call(types);   // subscription order
//   list.Unsubscribe(&AdMob::Show);              // its most recent subscription
//   list.Unsubscribe(token);                      // exactly that subscription
//   list.Replace(&VideoAds::isVideoAvaiable);     // the list holds only this one
//
// The handlers live in an AtomicList: every change copies the current list
// and installs the copy with a compare-and-swap, so no change is ever lost. A
// reader works on the list it loaded; changes made meanwhile show from the
// next Load.
//
// Identity: a plain function (or a lambda without captures, which is one)
// is identified by its address, so subscribing it twice and unsubscribing it
// once leaves one subscription. Any other callable is identified only by the
// token its Subscribe returned. Empty callables are ignored (token 0).
//
// An Event<Owner, Signature> is a HandlerList that others may only subscribe
// to and unsubscribe from; its Owner alone reads the handlers and calls them:
//
//   class FileDelegate { public: Event<FileDelegate, void(bool)> onPause; ... };
//   d->onPause.Subscribe([](bool paused) { ... });     // anyone, any thread
//   auto handlers = onPause.Handlers();                 // FileDelegate only: hold the
//   for (const auto& h : *handlers) h.call(paused);     // snapshot while calling

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/AtomicList.h"

namespace Vesk {

template <class Signature>
class HandlerList;

template <class R, class... Args>
class HandlerList<R(Args...)> {
public:
  using Function = std::function<R(Args...)>;
  using Pointer = R (*)(Args...);
  using Token = std::uint64_t;  // 0 is never given out

  struct Handler {
    Token token = 0;
    Pointer pointer = nullptr;  // set for plain functions: their identity
    std::string name;           // who subscribed it, for log lines
    Function call;
  };
  using List = std::vector<Handler>;
  using Snapshot = typename AtomicList<Handler>::Snapshot;

  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  // Adds the handler at the end of the list.
  template <class F>
  Token Subscribe(F&& f, std::string name = {}) {
    Handler h = Make(std::forward<F>(f), std::move(name));
    if (!h.call) return 0;
    Token token = h.token;
    list_.Change([&h](List& list) {
      list.push_back(h);
      return true;
    });
    return token;
  }

  // Removes the subscription `token`; false when it is not subscribed.
  bool Unsubscribe(Token token) {
    if (token == 0) return false;
    return RemoveLast([token](const Handler& h) { return h.token == token; });
  }

  // Removes the most recent subscription of the function; false when it is
  // not subscribed.
  bool Unsubscribe(Pointer pointer) {
    if (pointer == nullptr) return false;
    return RemoveLast([pointer](const Handler& h) { return h.pointer == pointer; });
  }

  // Replaces the whole list with one holding only this handler (an empty
  // callable leaves the list empty).
  template <class F>
  Token Replace(F&& f, std::string name = {}) {
    Handler h = Make(std::forward<F>(f), std::move(name));
    List list;
    if (h.call) list.push_back(h);
    list_.Store(std::move(list));
    return h.call ? h.token : 0;
  }

  void Clear() { list_.Clear(); }

  // The current list; never null.
  Snapshot Load() const { return list_.Load(); }

  std::size_t Count() const { return Load()->size(); }
  bool IsEmpty() const { return Count() == 0; }

private:
  // Removes the most recent handler that `matches`; false when none does.
  template <class Match>
  bool RemoveLast(Match matches) {
    return list_.Change([&matches](List& list) {
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (matches(*it)) {
          list.erase(std::next(it).base());
          return true;
        }
      }
      return false;
    });
  }

  template <class F>
  static Handler Make(F&& f, std::string name) {
    Handler h;
    h.name = std::move(name);
    if constexpr (std::is_convertible_v<std::decay_t<F>, Pointer>) {
      Pointer p = f;
      if (p == nullptr) return h;
      h.pointer = p;
      h.call = p;
    } else {
      h.call = Function(std::forward<F>(f));
      if (!h.call) return h;
    }
    h.token = nextToken_.fetch_add(1, std::memory_order_relaxed);
    return h;
  }

  AtomicList<Handler> list_;
  static inline std::atomic<Token> nextToken_{1};
};

template <class Owner, class Signature>
class Event {
public:
  using List = HandlerList<Signature>;
  using Token = typename List::Token;
  using Pointer = typename List::Pointer;

  template <class F>
  Token Subscribe(F&& f, std::string name = {}) {
    return list_.Subscribe(std::forward<F>(f), std::move(name));
  }
  bool Unsubscribe(Token token) { return list_.Unsubscribe(token); }
  bool Unsubscribe(Pointer pointer) { return list_.Unsubscribe(pointer); }
  std::size_t Count() const { return list_.Count(); }

private:
  friend Owner;
  // The handlers subscribed now, in subscription order; never null. Keep
  // the snapshot while walking it: a handler may change the list meanwhile.
  typename List::Snapshot Handlers() const { return list_.Load(); }
  List list_;
};

}  // namespace Vesk
