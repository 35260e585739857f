/*
 * Polls the movement keys on each update and plays clips that suit the ground below. A downward
 * ray finds a collider, whose tag is looked up in a table pairing each kind of ground with its
 * clips and a flag. The flag marks the kind being walked on, so a change of ground can be told
 * from another step on the same one.
 */
#include "impacts/footstep_sound.h"

#include <array>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/registry.h"

namespace impacts {

namespace {
using engine::KeyCode;
namespace Input = engine::Input;
}  // namespace

void FootStepSound::Update() {
  if (!AS) return;
  // Set ahead of the key test, so pressing or releasing Shift also alters a clip that is already
  // playing.
  AS->pitch = Input::GetKey(KeyCode::LeftShift) && Input::GetKey(KeyCode::W) ? PitchRun : PitchWalk;
  if (!Input::GetKey(KeyCode::W) && !Input::GetKey(KeyCode::S) && !Input::GetKey(KeyCode::A) &&
      !Input::GetKey(KeyCode::D)) {
    AS->clip = nullptr;
    AS->Stop();
    go = 0;
    return;
  }
  if (!RayGo) return;
  if (!engine::Physics::Raycast(RayGo->transform().position(), engine::Vec3::down(), hit, dist)) return;
  hitCollider_.Reset(hit.collider);

  struct Ground {
    const char* tag;
    int* flag;
    const Clips* clips;
  };
  // The table points at the members, so writing through a flag changes the component and nothing
  // is kept in the table between updates.
  const std::array<Ground, 5> grounds{{{"Metal", &go, &clipsMetal},
                                       {"Tree", &go1, &clipsTree},
                                       {"Grass", &go2, &clipsGrass},
                                       {"Dirt", &go3, &clipsDirt},
                                       {"Water", &go4, &clipsWater}}};
  const std::string tag = hitTag();
  for (const Ground& ground : grounds) {
    if (tag != ground.tag) continue;
    if (*ground.flag == 0) {
      AS->clip = nullptr;
      *ground.flag = 1;
    }
    // A kind without clips stays silent instead of picking from nothing.
    if (!AS->isPlaying() && !ground.clips->empty()) {
      // Relies on Range leaving out its upper bound: three clips give an index from 0 to 2.
      AS->clip = (*ground.clips)[engine::Random::Range(0, static_cast<int>(ground.clips->size()))];
      if (AS->clip) AS->Play();
    }
    // Clearing the other flags makes a later return to one of those kinds count as a change again.
    for (const Ground& other : grounds) {
      if (other.flag != ground.flag) *other.flag = 0;
    }
    return;
  }
  // Reached when the tag matches no entry: unknown ground is silent and no kind stays marked.
  AS->Stop();
  for (const Ground& ground : grounds) *ground.flag = 0;
}

std::string FootStepSound::hitTag() const {
  return hitCollider_ ? hitCollider_->gameObject().tag() : std::string();
}

void FootStepSound::Describe(engine::TypeBuilder<FootStepSound>& t) {
  OUTBREAK_FIELDS(t, RayGo, clipsMetal, clipsTree, clipsGrass, clipsDirt, clipsWater, dist, tagProv, j, go, go1, go2,
                  go3, go4, AS, PitchWalk, PitchRun);
  t.Property<std::string>("hitTag", &FootStepSound::hitTag);
}

}  // namespace impacts
