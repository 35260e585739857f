#include "story/door.h"
#include "engine/registry.h"

#include "engine/input.h"
#include "engine/log.h"

namespace story {

bool UsePressed() {
  using engine::KeyCode;
  namespace Input = engine::Input;
  return Input::GetKeyDown(KeyCode::Q) || Input::GetKeyDown(KeyCode::E) || Input::GetButtonDown("Use");
}

namespace {

// A clip the clip player cannot play would leave the door where it is while it counts as moved.
void CheckClip(const engine::Component& door, engine::Animation* player, const std::shared_ptr<engine::AnimationClip>& clip,
               const char* field) {
  if (!clip) {
    engine::Log::Error(engine::Log::Str("Door '", door.name(), "': ", field, " is not set; the door cannot move"));
  } else if (player && !player->GetState(clip->assetName())) {
    engine::Log::Error(engine::Log::Str("Door '", door.name(), "': ", field, " '", clip->assetName(),
                                        "' is not among the clips of its _Animation"));
  }
}

}  // namespace

void Door::Start() {
  engine::Animation* player = _Animation.get();
  if (!player) engine::Log::Error(engine::Log::Str("Door '", name(), "' has no _Animation; the door cannot move"));
  CheckClip(*this, player, animationOpenClip, "animationOpenClip");
  CheckClip(*this, player, animationCloseClip, "animationCloseClip");
  if (!_AudioSource || !audioClipLock) {
    engine::Log::Warning(engine::Log::Str("Door '", name(), "' has no _AudioSource or audioClipLock; it moves silently"));
  }
}

bool Door::Sense() {
  hit = {};
  hitCollider_ = nullptr;
  // A ray of no length reaches nothing (the default distance leaves the door deaf).
  if (!(RayDistance > 0.f)) return false;
  if (!engine::Physics::Raycast(transform().position(), transform().forward(), hit, RayDistance)) return false;
  hitCollider_ = hit.collider;
  hit.collider = nullptr;
  hit.rigidbody = nullptr;
  hit.transform = nullptr;
  return static_cast<bool>(hitCollider_);
}

void Door::Update() {
  if (!Sense()) return;
  if (!hitCollider_->gameObject().CompareTag(NameTagLock)) return;
  if (!UsePressed()) return;
  Toggle();
}

void Door::Toggle() {
  engine::Animation* player = _Animation.get();
  if (!player || player->isPlaying()) return;  // a press during a movement is ignored
  const std::shared_ptr<engine::AnimationClip>& clip = num == 0 ? animationOpenClip : animationCloseClip;
  // A door that could not move keeps its state, so the next press tries the same movement.
  if (!clip || !player->GetState(clip->assetName())) return;
  player->clip = clip;
  player->Play(clip->assetName());
  if (engine::AudioSource* source = _AudioSource.get(); source && audioClipLock) {
    source->clip = audioClipLock;
    source->Play();
  }
  num = num + 1 > 1 ? 0 : num + 1;
}

std::string Door::hitName() const {
  const engine::Collider* c = hitCollider_.get();
  return c ? c->gameObject().name() : std::string();
}

void Door::Describe(engine::TypeBuilder<Door>& t) {
  OUTBREAK_AUTHORED(t, _AudioSource);
  OUTBREAK_FIELDS(t, audioClipLock);
  OUTBREAK_AUTHORED(t, _Animation);
  OUTBREAK_FIELDS(t, animationOpenClip, animationCloseClip, RayDistance, NameTagLock);
  OUTBREAK_STATE(t, num)
      .Property("hitName", &Door::hitName)
      .Property("hitDistance", &Door::hitDistance);
}

}  // namespace story
