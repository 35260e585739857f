// What the kit's HUD and shell spawning read of a gun. The firearm component implements it; the
// kit holds it weakly through the component, so a destroyed gun reads as none.
#pragma once

#include <cstddef>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/scene.h"

namespace weapons {

enum class EFiringMode { Automatic = 0, Single = 1, Double = 2, Triple = 3 };

class FirearmView {
 public:
  virtual ~FirearmView() = default;
  virtual float Dispersion() const = 0;
  virtual EFiringMode FiringMode() const = 0;
  // Of the projectile slot in use: its ammunition kind and the rounds loaded for it.
  virtual int CurrentAmmoIndex() const = 0;
  virtual int CurrentSlotAmmo() const = 0;
  // The shell template of the slot's projectile (empty: none), and where shells leave.
  virtual engine::TemplateRef ShellTemplate() const = 0;
  virtual engine::Transform* ShellOuter() const = 0;
  virtual float ShelloutForce() const = 0;
};

// A weak reference to an interface implemented by a component.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  InterfaceRef(I* target) { Reset(target); }
  I* get() const { return component_ ? target_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  engine::Component* component() const { return component_.get(); }
  void Reset(I* target = nullptr) {
    auto* component = dynamic_cast<engine::Component*>(target);
    target_ = component ? target : nullptr;
    component_.Reset(component);
  }

 private:
  I* target_ = nullptr;
  engine::Ref<engine::Component> component_;
};

}  // namespace weapons
