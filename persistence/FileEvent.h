#pragma once
// An event of the file store: a list of handlers that any thread may
// subscribe to or unsubscribe from, raised by its owner.
//
//   FileEvent<bool> onPause;
//   auto token = onPause.Subscribe([](bool paused) { ... });
//   onPause.Unsubscribe(token);          // false when it was not subscribed
//   // FileDelegate raises it: every handler, in subscription order
//
// The handler list is immutable behind a shared pointer that is only read and
// replaced with the atomic shared-pointer operations: every subscribe or
// unsubscribe copies the current list, changes the copy and installs it with a
// compare-and-swap, retrying when another change came in between, so no
// change is lost. Raise works on the list it loaded; a handler that
// subscribes or unsubscribes during a raise takes effect from the next one.
// (The free functions std::atomic_load / std::atomic_compare_exchange_weak
// are used, as the web build's library has no std::atomic<std::shared_ptr>.)

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
    Change([&entry](List& list) {
      list.push_back(entry);
      return true;
    });
    return token;
  }

  // Removes the subscription `token`; false when it is not subscribed.
  bool Unsubscribe(Token token) {
    if (token == 0) return false;
    return Change([token](List& list) {
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->token == token) {
          list.erase(it);
          return true;
        }
      }
      return false;
    });
  }

  std::size_t Count() const { return Load()->size(); }

private:
  friend class FileDelegate;

  // Calls every handler subscribed when the raise began, in subscription order.
  void Raise(Args... args) const {
    Snapshot list = Load();
    for (const Entry& e : *list) e.handler(args...);
  }

  struct Entry {
    Token token = 0;
    Handler handler;
  };
  using List = std::vector<Entry>;
  using Snapshot = std::shared_ptr<const List>;

  Snapshot Load() const {
    Snapshot s = std::atomic_load(&list_);
    return s ? s : Empty();
  }

  template <class Edit>
  bool Change(Edit edit) {
    Snapshot current = std::atomic_load(&list_);
    for (;;) {
      auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      if (!edit(*next)) return false;
      if (std::atomic_compare_exchange_weak(&list_, &current, Snapshot(std::move(next)))) return true;
    }
  }

  static const Snapshot& Empty() {
    static const Snapshot empty = std::make_shared<const List>();
    return empty;
  }

  Snapshot list_;  // touched only through the atomic operations
  static inline std::atomic<Token> nextToken_{1};
};

}  // namespace Vesk
