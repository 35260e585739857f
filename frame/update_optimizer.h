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

}  // namespace frame
