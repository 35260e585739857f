// Components that take their per-frame (or fixed-step) tick from GameManager's single handler
// instead of the engine's own call.
#pragma once

#include "frame/callback_list.h"

namespace frame {

class IUpdateOptimizer {
 public:
  virtual ~IUpdateOptimizer() = default;
  // Registers TickUpdate with GameManager::Instance(); nothing happens without a GameManager.
  virtual void AddUpdate();
  virtual void RemoveUpdate();
  virtual void TickUpdate() = 0;

 protected:
  Callback TickCallback() { return Callback::Of<IUpdateOptimizer, &IUpdateOptimizer::Tick>(this); }

 private:
  void Tick() { TickUpdate(); }
};

class IFixedUpdateOptimizer {
 public:
  virtual ~IFixedUpdateOptimizer() = default;
  virtual void AddFixedUpdate();
  virtual void RemoveFixedUpdate();
  virtual void FixedTickUpdate() = 0;

 protected:
  Callback FixedTickCallback() { return Callback::Of<IFixedUpdateOptimizer, &IFixedUpdateOptimizer::Tick>(this); }

 private:
  void Tick() { FixedTickUpdate(); }
};

// The usual way to implement IUpdateOptimizer: `class UIManager : public engine::Component,
// public frame::UpdateOptimized<UIManager>`. The registered callback calls Self::TickUpdate
// directly, without a virtual call, so a tick costs what a bare function-pointer loop costs.
template <class Self>
class UpdateOptimized : public IUpdateOptimizer {
 public:
  void AddUpdate() override;
  void RemoveUpdate() override;

 private:
  Callback Direct() {
    Self* self = static_cast<Self*>(this);
    return {self, static_cast<void*>(self), [](void* p) { static_cast<Self*>(p)->Self::TickUpdate(); }};
  }
};

template <class Self>
class FixedUpdateOptimized : public IFixedUpdateOptimizer {
 public:
  void AddFixedUpdate() override;
  void RemoveFixedUpdate() override;

 private:
  Callback Direct() {
    Self* self = static_cast<Self*>(this);
    return {self, static_cast<void*>(self), [](void* p) { static_cast<Self*>(p)->Self::FixedTickUpdate(); }};
  }
};

// Implemented in game_manager.cpp; these reach GameManager::Instance() without including it here.
void AddTick(Callback cb);
void RemoveTick(Callback cb);
void AddFixedTick(Callback cb);
void RemoveFixedTick(Callback cb);

template <class Self>
void UpdateOptimized<Self>::AddUpdate() {
  AddTick(Direct());
}
template <class Self>
void UpdateOptimized<Self>::RemoveUpdate() {
  RemoveTick(Direct());
}
template <class Self>
void FixedUpdateOptimized<Self>::AddFixedUpdate() {
  AddFixedTick(Direct());
}
template <class Self>
void FixedUpdateOptimized<Self>::RemoveFixedUpdate() {
  RemoveFixedTick(Direct());
}

}  // namespace frame
