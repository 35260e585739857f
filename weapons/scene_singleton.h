// The kit's scene singletons: found by scene lookup on first use and cached; looked up again
// once the cached one is gone (destroyed, or left behind by a scene change).
#pragma once

#include "engine/ref.h"
#include "engine/scene.h"

namespace weapons {

template <class T>
T* FindCached(engine::Ref<T>& cache) {
  // A search visits every component of the scene; one that found none holds until a T arrives.
  static long missed = -1;
  if (cache || missed == engine::SceneArrivalsOf<T>()) return cache.get();
  cache.Reset(engine::FindObjectOfType<T>());
  if (!cache) missed = engine::SceneArrivalsOf<T>();
  return cache.get();
}

}  // namespace weapons
