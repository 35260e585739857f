// A list of parameterless callbacks that behaves as an immutable multicast list: a change builds
// a new list, so a dispatch in progress keeps calling the entries it started with.
#pragma once

#include <memory>
#include <vector>

namespace frame {

// An object and one of its operations.
struct Callback {
  void* target = nullptr;
  void (*fn)(void*) = nullptr;

  template <class T, void (T::*Method)()>
  static Callback Of(T* target) {
    return {static_cast<void*>(target), [](void* p) { (static_cast<T*>(p)->*Method)(); }};
  }
  bool operator==(const Callback&) const = default;
};

class CallbackList {
 public:
  CallbackList();
  // Appends; the same callback may be added several times and is then called once per entry.
  void Add(Callback cb);
  // Removes the last entry equal to `cb`; nothing happens when there is none.
  void Remove(Callback cb);
  // Calls every entry of the list as it stood when the call began, in order.
  void Invoke() const;
  size_t size() const { return entries_->size(); }
  bool empty() const { return entries_->empty(); }
  const std::vector<Callback>& entries() const { return *entries_; }

 private:
  using Entries = std::vector<Callback>;
  // Copies only when a dispatch holds the current list; otherwise changes it in place, which
  // nobody can observe.
  Entries& Writable();
  std::shared_ptr<Entries> entries_;
};

}  // namespace frame
