// Places the player when the level starts (at the saved position of the slot being restored, or
// at the start position) and saves the player's position into a slot on request.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"

namespace menus {

class Menu;
class SavedTriggers;

class LoadSave : public engine::Component {
 public:
  engine::Ref<engine::Transform> Player;
  engine::Vec3 ZeroPosition;
  // Off where something else places the player on a fresh start (the gameplay scene's missions
  // put it on their start marker): then only a restored slot moves it.
  bool UseZeroPosition = true;
  std::vector<engine::Ref<engine::Text>> ButtonsSaved;  // slot labels, slot order
  engine::Ref<SavedTriggers> SavedTriggers_;
  engine::Ref<Menu> Menu_;  // found on the main camera

  void Start() override;
  void PlayerSaved(int numSaved);

  static void Describe(engine::TypeBuilder<LoadSave>& t);
};

// Shows its load label once any slot has been saved.
class LoadButt : public engine::Component {
 public:
  engine::Ref<engine::GameObject> TextLoad;

  void Start() override;
  static void Describe(engine::TypeBuilder<LoadButt>& t);
};

}  // namespace menus
