// Hit effects: the mark a shot leaves where it struck. One template per kind of projectile
// carries a table of effects by surface (a decal sheet, an impact sound, a particle burst); the
// spawned effect sticks to what was hit, shows one random frame of the sheet, and fades out
// after its lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace engine {
class AudioClip;
}

namespace impacts {

class HitEffect : public engine::Component {
 public:
  // One surface's effect; `index` is the surface detector's index that it serves.
  struct SurfaceData {
    std::string name;  // for the designer only
    int index = 0;
    std::string hitTexture;  // the decal sheet; empty: none
    std::shared_ptr<engine::AudioClip> hitSound;
    engine::TemplateRef hitParticle;
    static void Describe(engine::TypeBuilder<SurfaceData>& t);
  };

  float lifetime = 3.75f;
  int framesX = 2;
  int framesY = 2;
  SurfaceData generic;
  std::vector<SurfaceData> surfaces;
  bool mainFo = false;
  bool surfacesFo = false;

  // Makes one effect from `hitObject` on the hit's surface. Nothing for a hit without a collider
  // or on a trigger volume; a missing template is logged.
  static void SpawnHitEffect(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit, bool showHitTexture);
  // The same for a surface index already known (the surface detector's answer, -1 for none).
  static void SpawnHitEffect(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit, bool showHitTexture,
                             int surfaceIndex);
  // The entry of `surfaces` serving `surfaceIndex` (the first one), else `generic`.
  const SurfaceData& SurfaceFor(int surfaceIndex) const;
  // Frames of the decal sheet; a sheet given 0 (or fewer) columns or rows counts them as 1.
  int columns() const { return framesX > 0 ? framesX : 1; }
  int rows() const { return framesY > 0 ? framesY : 1; }

  void Configure(const std::string& texture, std::shared_ptr<engine::AudioClip> sound, const engine::TemplateRef& particle);
  engine::Routine RemoveDecal(std::string texture);
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<HitEffect>& t);

 private:
  void ChooseFrame();
  void PlayParticle(const engine::TemplateRef& particle);
  float particleLifetime_ = 0.f;
};

}  // namespace impacts
