#include "weapons/brev_input_manager.h"

#include "engine/registry.h"
#include "weapons/scene_singleton.h"

namespace weapons {

BrevInputManager* BrevInputManager::instance() {
  static engine::Ref<BrevInputManager> cache;
  return FindCached(cache);
}

float BrevInputManager::moveHorizontal() { return instance() ? instance()->moveHorizontal_ : 0.f; }
float BrevInputManager::moveVertical() { return instance() ? instance()->moveVertical_ : 0.f; }
float BrevInputManager::lookHorizontal() { return instance() ? instance()->lookHorizontal_ : 0.f; }
float BrevInputManager::lookVertical() { return instance() ? instance()->lookVertical_ : 0.f; }
bool BrevInputManager::zoomAction() { return instance() && instance()->zoomAction_; }

void BrevInputManager::Describe(engine::TypeBuilder<BrevInputManager>&) {}

}  // namespace weapons
