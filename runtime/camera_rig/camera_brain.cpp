// Virtual cameras and the brain that shows them.
#include <vector>

#include "engine/camera_rig.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/core/world.h"

namespace engine {

namespace {

// The active virtual cameras of one world, in the order they were enabled.
struct Rig {
  explicit Rig(runtime::World&) {}
  std::vector<Ref<VirtualCamera>> cameras;
};

// Null without a current world, so each caller has to check.
Rig* CurrentRig() {
  runtime::World* world = runtime::World::Current();
  return world ? &world->Extension<Rig>() : nullptr;
}

// Shared by the rigs of all worlds; it only grows, so a larger number means enabled later.
long nextActivation = 0;

}  // namespace

// Enabling again takes a new number, which puts this camera ahead of others with the same
// priority.
void VirtualCamera::OnEnable() {
  activationOrder_ = ++nextActivation;
  if (Rig* rig = CurrentRig()) rig->cameras.emplace_back(this);
}

void VirtualCamera::OnDisable() {
  if (Rig* rig = CurrentRig()) {
    // References whose camera is gone are swept out on the same pass.
    std::erase_if(rig->cameras, [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; });
  }
}

// Asks for the winner now rather than what a brain last showed, so it can turn true before
// LateUpdate has switched.
bool VirtualCamera::isLive() const { return CameraBrain::PickLive() == this; }

// Moves this camera's own transform. The position is settled first because the aim is taken from
// it; with no follow target the camera aims from where it stands.
void VirtualCamera::UpdateShot() {
  Transform& own = transform();
  Vec3 position = own.position();
  if (Transform* target = follow.get()) {
    position = target->position() + (offsetInTargetSpace ? target->rotation() * followOffset : followOffset);
    own.SetPosition(position);
  }
  if (Transform* target = lookAt.get()) {
    Vec3 toward = target->position() - position;
    // Within 0.0001 units of the target there is no usable direction, so the last rotation stays.
    if (toward.sqrMagnitude() > 1e-8f) own.SetRotation(Quat::LookRotation(toward));
  }
}

// Highest priority wins, and a tie goes to the camera enabled last: with priorities 10, 10 and 5,
// the later of the two tens. Null when no camera is active.
VirtualCamera* CameraBrain::PickLive() {
  Rig* rig = CurrentRig();
  if (!rig) return nullptr;
  VirtualCamera* best = nullptr;
  for (const auto& ref : rig->cameras) {
    VirtualCamera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationOrder() > best->activationOrder())) {
      best = c;
    }
  }
  return best;
}

// An empty name in an entry matches anything, even a missing camera; a filled one needs a camera
// of that name. Scores run from 0 (both empty) to 3 (both named), and the first entry wins among
// equals.
BlendMode CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
  const std::string fromName = from ? from->gameObject().name() : "";
  const std::string toName = to ? to->gameObject().name() : "";
  // The most specific entry wins: both names, then the incoming one, then the outgoing one.
  const CustomBlend* best = nullptr;
  // Below the lowest score, so an entry with both names empty still beats defaultBlend.
  int bestScore = -1;
  for (const CustomBlend& c : customBlends) {
    bool fromOk = c.from.empty() || (from && c.from == fromName);
    bool toOk = c.to.empty() || (to && c.to == toName);
    if (!fromOk || !toOk) continue;
    int score = (c.to.empty() ? 0 : 2) + (c.from.empty() ? 0 : 1);
    if (score > bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best ? best->blend : defaultBlend;
}

void CameraBrain::Apply(Vec3 position, Quat rotation, float fieldOfView) {
  transform().SetPositionAndRotation(position, rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = fieldOfView;
}

// Picks the camera, updates its shot, starts or advances a blend, then writes the pose. The shot
// has to be updated before it is read below, or the picture would trail its target by a frame.
void CameraBrain::LateUpdate() {
  VirtualCamera* next = PickLive();
  VirtualCamera* shown = live_.get();
  if (!next) {
    // Nothing to show: the camera goes back to its own pose and stays there; the next camera cuts in.
    if (hadLive_) {
      transform().SetLocalPosition(restLocalPosition_);
      transform().SetLocalRotation(restLocalRotation_);
      if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = restFov_;
    }
    live_.Reset();
    hadLive_ = false;
    blending_ = false;
    return;
  }
  next->UpdateShot();

  if (!hadLive_) {
    // Saved before Apply overwrites it, and only when going from no camera to one. Being local,
    // the pose still fits if the parent moves meanwhile.
    restLocalPosition_ = transform().localPosition();
    restLocalRotation_ = transform().localRotation();
    Camera* camera = GetComponent<Camera>();
    restFov_ = camera ? camera->fieldOfView : restFov_;
  }
  if (next != shown) {
    // If the camera shown before was destroyed, shown is null here, and only entries with an empty
    // outgoing name can match.
    BlendMode mode = BlendFor(shown, next);
    live_.Reset(next);
    if (!hadLive_ || mode.IsCut()) {
      blending_ = false;
    } else {
      if (mode.style == BlendMode::Style::Custom && !mode.customCurve) {
        Log::Warning(Log::Str("CameraBrain on '", gameObject().name(), "': custom blend to '", next->gameObject().name(),
                              "' has no curve; blending linearly"));
      }
      // Blend from what the camera shows now, which is mid-way when a blend was interrupted.
      fromPosition_ = transform().position();
      fromRotation_ = transform().rotation();
      Camera* camera = GetComponent<Camera>();
      fromFov_ = camera ? camera->fieldOfView : next->lens.fieldOfView;
      // Elapsed time is not advanced on the frame of the switch, so the blend opens on the picture
      // already shown.
      blend_ = CameraBlend{};
      blend_.from.Reset(shown);
      blend_.to.Reset(next);
      blend_.mode = mode;
      blending_ = true;
    }
  } else if (blending_) {
    blend_.elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Once the time is up the shot is applied directly, whatever value a custom curve ends on.
    if (blend_.elapsed >= blend_.mode.time) blending_ = false;
  }

  hadLive_ = true;
  Transform& shot = next->transform();
  // Clip planes switch at once; only pose and field of view are blended.
  if (Camera* camera = GetComponent<Camera>()) {
    camera->nearClipPlane = next->lens.nearClipPlane;
    camera->farClipPlane = next->lens.farClipPlane;
  }
  if (!blending_) {
    Apply(shot.position(), shot.rotation(), next->lens.fieldOfView);
    return;
  }
  // The start is frozen but the end is read from the moving shot each frame, so the blend lands on
  // it without a jump. From 60 to 40 degrees, a weight of 0.25 gives 55.
  float w = blend_.Weight();
  Apply(fromPosition_ + (shot.position() - fromPosition_) * w, Slerp(fromRotation_, shot.rotation(), w),
        fromFov_ + (next->lens.fieldOfView - fromFov_) * w);
}

}  // namespace engine
