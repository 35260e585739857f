// Weak references between objects and components. A reference to something that has been
// destroyed reads as none: `if (!door) ...`, `door == nullptr`.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace runtime {
class World;
}

namespace engine {

// Common base of scene objects, components and assets: shared ownership by the runtime,
// weak references everywhere else.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True once the runtime has destroyed it (at the end of the frame it was destroyed in).
  bool destroyed() const { return destroyed_; }

 private:
  friend class runtime::World;
  bool destroyed_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  T* get() const {
    if (raw_ == nullptr || weak_.expired()) return nullptr;
    const Object* o = static_cast<const Object*>(raw_);
    return o->destroyed() ? nullptr : raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void Reset(T* target = nullptr) {
    raw_ = target;
    if (target) {
      weak_ = static_cast<Object*>(target)->weak_from_this();
    } else {
      weak_.reset();
    }
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* raw_ = nullptr;
  std::weak_ptr<Object> weak_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
