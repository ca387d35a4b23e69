#pragma once
// An event of the file store: a list of handlers that any thread may
// subscribe to or unsubscribe from, raised by its owner.
//
//   FileEvent<bool> onPause;
//   auto token = onPause.Subscribe([](bool paused) { ... });
//   onPause.Unsubscribe(token);          // false when it was not subscribed
//   // FileDelegate raises it: every handler, in subscription order
//
// The handlers live in an AtomicList: every subscribe or unsubscribe copies
// the current list and installs the copy with a compare-and-swap, so no change
// is lost. Raise works on the list it loaded; a handler that subscribes or
// unsubscribes during a raise takes effect from the next one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "framework/AtomicList.h"

namespace Vesk {

class FileDelegate;

template <class... Args>
class FileEvent {
public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;  // 0 is never given out

  FileEvent() = default;
  FileEvent(const FileEvent&) = delete;
  FileEvent& operator=(const FileEvent&) = delete;

  // Adds the handler at the end; an empty handler is ignored (token 0).
  Token Subscribe(Handler handler) {
    if (!handler) return 0;
    Entry entry{nextToken_.fetch_add(1, std::memory_order_relaxed), std::move(handler)};
    Token token = entry.token;
    list_.Change([&entry](List& list) {
      list.push_back(entry);
      return true;
    });
    return token;
  }

  // Removes the subscription `token`; false when it is not subscribed.
  bool Unsubscribe(Token token) {
    if (token == 0) return false;
    return list_.Change([token](List& list) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->token == token) {
          list.erase(it);
          return true;
        }
      }
      return false;
    });
  }

  std::size_t Count() const { return list_.Load()->size(); }

private:
  friend class FileDelegate;

  // Calls every handler subscribed when the raise began, in subscription order.
  void Raise(Args... args) const {
    auto list = list_.Load();
    for (const Entry& e : *list) e.handler(args...);
  }

  struct Entry {
    Token token = 0;
    Handler handler;
  };
  using List = std::vector<Entry>;
  AtomicList<Entry> list_;
  static inline std::atomic<Token> nextToken_{1};
};

}  // namespace Vesk
