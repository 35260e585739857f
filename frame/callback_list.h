// A list of parameterless callbacks that behaves as an immutable multicast list: a change builds
// a new list, so a dispatch in progress keeps calling the entries it started with.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/ref.h"

namespace frame {

// An object and one of its operations. The entry holds its object weakly: once the object is
// destroyed the entry is skipped, so a registration that was never removed cannot call freed
// memory.
struct Callback {
  engine::Ref<engine::Object> owner;
  void* target = nullptr;
  void (*fn)(void*) = nullptr;

  // The engine object behind `target`; interfaces such as IUpdateOptimizer reach it by a cross cast.
  template <class T>
  static engine::Object* OwnerOf(T* target) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return target;
    } else {
      return dynamic_cast<engine::Object*>(target);
    }
  }
  template <class T, void (T::*Method)()>
  static Callback Of(T* target) {
    return {OwnerOf(target), static_cast<void*>(target), [](void* p) { (static_cast<T*>(p)->*Method)(); }};
  }
  bool live() const { return static_cast<bool>(owner); }
  // A dead entry never equals a live one, even when a new object took the freed address.
  bool operator==(const Callback& other) const {
    return target == other.target && fn == other.fn && owner == other.owner;
  }
};

class CallbackList {
 public:
  CallbackList();
  // Appends; the same callback may be added several times and is then called once per entry.
  void Add(Callback cb);
  // Removes the last entry equal to `cb`; nothing happens when there is none.
  void Remove(Callback cb);
  // Calls every live entry of the list as it stood when the call began, in order; entries whose
  // object has been destroyed are skipped and then dropped.
  void Invoke();
  // Live entries only: a destroyed participant no longer counts.
  size_t size() const;
  bool empty() const { return size() == 0; }
  const std::vector<Callback>& entries() const { return *entries_; }

 private:
  using Entries = std::vector<Callback>;
  // Copies only when a dispatch holds the current list; otherwise changes it in place, which
  // nobody can observe.
  Entries& Writable();
  std::shared_ptr<Entries> entries_;
};

}  // namespace frame
