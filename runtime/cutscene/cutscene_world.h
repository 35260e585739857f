// Per-world list of the directors to evaluate, and the frame hook that does it.
#pragma once

#include <vector>

#include "engine/cutscene.h"
#include "engine/ref.h"

namespace runtime {
class World;
}

namespace runtime::cutscene {

class CutsceneWorld {
 public:
  explicit CutsceneWorld(World& world);

  // Enabled directors join at the end (evaluation follows enabling order) and leave when
  // disabled.
  void Add(engine::CutsceneDirector* director);
  void Remove(engine::CutsceneDirector* director);
  void Evaluate(float deltaTime);

  // The current world's list, none without a world.
  static CutsceneWorld* Current();

 private:
  std::vector<engine::Ref<engine::CutsceneDirector>> directors_;
};

}  // namespace runtime::cutscene
