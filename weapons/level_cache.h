// A scene-wide parent for short-lived objects (sounds, shells, effects), and one-shot sounds at a
// point under it.
#pragma once

#include <memory>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace weapons {

struct LevelCache {
  // Parents `transform` under "Brev_LevelCache" (world pose kept), making that object first when
  // this scene has none yet. Returns `transform`.
  static engine::Transform* MoveToCache(engine::Transform* transform);
  static engine::Transform* cache();  // the current parent, or none
};

struct Audio {
  // A "Brev_OneShotSound" object under the level cache that plays `clip` once at `position` and
  // goes after `lifetime` seconds (the clip's length when 0 or less; with no clip, at the end of
  // the frame when 0 or less).
  static engine::Transform* PlayClipAtPoint(std::shared_ptr<engine::AudioClip> clip, engine::Vec3 position,
                                            float lifetime);
  // Effects output, no play on creation, no loop, fully positional, pitch following time scale.
  static void SetupSFXAudioSource(engine::AudioSource* m_Audio);
};

}  // namespace weapons
