/*
 * Advances the current world's enabled cutscene directors once a frame. The list is a world
 * extension, made on first use, and its constructor hooks Evaluate into the cutscene phase;
 * directors add and remove themselves as they are enabled and disabled.
 */
#include "runtime/cutscene/cutscene_world.h"

#include <algorithm>

#include "engine/time.h"
#include "runtime/core/world.h"

namespace runtime::cutscene {

CutsceneWorld::CutsceneWorld(World& world) {
  world.pipeline().Hook(Phase::Cutscenes, "cutscenes", [this] { Evaluate(engine::Time::deltaTime()); });
}

void CutsceneWorld::Add(engine::CutsceneDirector* director) {
  // Removing first keeps a director from being listed, and so advanced, twice.
  Remove(director);
  directors_.emplace_back(director);
}

void CutsceneWorld::Remove(engine::CutsceneDirector* director) {
  // Entries whose director is gone are swept out here too.
  directors_.erase(std::remove_if(directors_.begin(), directors_.end(),
                                  [&](const auto& r) { return r.get() == nullptr || r.get() == director; }),
                   directors_.end());
}

void CutsceneWorld::Evaluate(float deltaTime) {
  // Signals may enable, disable or destroy directors while we walk: walk a copy.
  auto directors = directors_;
  for (auto& d : directors) {
    if (engine::CutsceneDirector* director = d.get(); director && director->isActiveAndEnabled()) {
      director->Evaluate(deltaTime);
    }
  }
}

CutsceneWorld* CutsceneWorld::Current() {
  World* w = World::Current();
  return w ? &w->Extension<CutsceneWorld>() : nullptr;
}

}  // namespace runtime::cutscene
