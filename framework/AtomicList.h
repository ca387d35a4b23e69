#pragma once
// A list that any thread may read and change, without locks.
//
//   AtomicList<Entry> list;
//   list.Change([&](std::vector<Entry>& l) { l.push_back(e); return true; });
//   for (const Entry& e : *list.Load()) ...   // the list as it was when loaded
//
// The list is immutable behind a shared pointer that is only read and
// replaced with the atomic shared-pointer operations: every change copies the
// current list, edits the copy and installs it with a compare-and-swap,
// retrying when another change came in between, so no change is lost. A
// reader works on the list it loaded; changes made meanwhile show from the
// next Load. (The free functions std::atomic_load and
// std::atomic_compare_exchange_weak are used rather than
// std::atomic<std::shared_ptr>: the web build's library has no such
// specialization.)

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Vesk {

template <class T>
class AtomicList {
public:
  using List = std::vector<T>;
  using Snapshot = std::shared_ptr<const List>;

  AtomicList() = default;
  AtomicList(const AtomicList&) = delete;
  AtomicList& operator=(const AtomicList&) = delete;

  // The current list; never null.
  Snapshot Load() const {
    Snapshot s = std::atomic_load(&list_);
    return s ? s : Empty();
  }

  // Applies `edit` to a copy of the current list and installs the copy,
  // retrying until no other change came in between. `edit` returns false
  // when it changed nothing; the list is then left as it is.
  template <class Edit>
  bool Change(Edit edit) {
    Snapshot current = std::atomic_load(&list_);
    for (;;) {
      auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      if (!edit(*next)) return false;
      if (std::atomic_compare_exchange_weak(&list_, &current, Snapshot(std::move(next)))) return true;
    }
  }

  // Installs `list` whatever the current list holds.
  void Store(List list) { std::atomic_store(&list_, Snapshot(std::make_shared<const List>(std::move(list)))); }
  void Clear() { std::atomic_store(&list_, Snapshot()); }

private:
  static const Snapshot& Empty() {
    static const Snapshot empty = std::make_shared<const List>();
    return empty;
  }

  Snapshot list_;  // touched only through the atomic operations
};

}  // namespace Vesk
