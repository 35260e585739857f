// The kit's scene singletons: found by scene lookup on first use and cached; looked up again
// once the cached one is gone (destroyed, or left behind by a scene change).
#pragma once

#include "engine/ref.h"
#include "engine/scene.h"

namespace weapons {

template <class T>
T* FindCached(engine::Ref<T>& cache) {
  if (!cache) cache.Reset(engine::FindObjectOfType<T>());
  return cache.get();
}

}  // namespace weapons
