/*
 * Gives the scene one access point to its camera brain: it sets the default blend, plays the shake
 * state on every registered animator and limits the draw distance of one layer. Awake and Start
 * pass the object to the frame helpers for initialisation, and Init looks up the camera, the
 * player's controller and the cull distances. CameraFocus adds its animators here and sets its
 * blends through BlendModeChange.
 */
#include "story/camera_manager.h"
#include "engine/registry.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "frame/game_manager.h"
#include "frame/managed_init.h"

namespace story {

namespace {
engine::Ref<CameraManager> gInstance;
}

CameraManager* CameraManager::Instance() {
  // The reference reads as null once its manager is destroyed, and the scene is then searched
  // again.
  if (CameraManager* cached = gInstance.get()) return cached;
  gInstance = engine::FindObjectOfType<CameraManager>();
  return gInstance.get();
}

void CameraManager::Awake() {
  // The first manager to wake keeps the place; a later one does not replace it.
  if (!gInstance) gInstance = this;
  frame::HandInitToGameManager(*this);
}

void CameraManager::OnEnable() { AddUpdate(); }
void CameraManager::OnDisable() { RemoveUpdate(); }
void CameraManager::Start() { frame::InitIfSelfManaged(*this); }

void CameraManager::Init() {
  gameManager = frame::GameManager::Instance();
  engine::CameraBrain* brain = CameraBrain.get();
  camera = brain ? brain->GetComponent<engine::Camera>() : nullptr;
  if (!brain) {
    engine::Log::Error(engine::Log::Str("CameraManager '", name(), "' has no CameraBrain"));
  } else if (!camera) {
    engine::Log::Error(engine::Log::Str("CameraManager '", name(), "': the CameraBrain's object '",
                                        brain->gameObject().name(), "' has no Camera"));
  }

  // Cleared first, so running Init again without a player or a match leaves no old controller
  // behind. The first live component that matches wins.
  Controller = nullptr;
  engine::Transform* player = gameManager ? gameManager->Player.get() : nullptr;
  // The controller type belongs to the locomotion code; find it by its registered name.
  const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("ControllerInputManager");
  if (player && type && type->isInstance) {
    for (const auto& c : player->gameObject().components()) {
      if (!c->destroyed() && type->isInstance(*c)) {
        Controller = c.get();
        break;
      }
    }
  }

  // One entry per layer, all 0 but one. kCulledLayer must be below 32, as the index is not
  // checked.
  std::vector<float> distances(32, 0.f);
  distances[kCulledLayer] = kCulledLayerDistance;
  if (engine::Camera* cam = camera.get()) cam->layerCullDistances = distances;
}

void CameraManager::Shake() {
  // Iterates over a copy, so an animator added while a state is being played cannot invalidate the
  // loop.
  const auto animators = CameraAnimators;
  for (const auto& entry : animators) {
    // Entries are never pruned; a shake player destroyed since is skipped.
    if (engine::Animator* animator = entry.get()) animator->Play(kShakeState);
  }
}

void CameraManager::AddCameraAnimator(engine::Animator* a) {
  if (!a) {
    engine::Log::Warning(engine::Log::Str("CameraManager '", name(), "': AddCameraAnimator needs an animator"));
    return;
  }
  // CameraFocus adds its animator on each Focus; without this check a shot used three times would
  // be played three times per Shake.
  const bool known = std::any_of(CameraAnimators.begin(), CameraAnimators.end(),
                                 [a](const engine::Ref<engine::Animator>& r) { return r.get() == a; });
  if (!known) CameraAnimators.emplace_back(a);
}

void CameraManager::SetTarget(engine::Transform* t) { Target = t; }

void CameraManager::BlendModeChange(engine::BlendMode Blend) {
  if (engine::CameraBrain* brain = CameraBrain.get()) {
    // The blend stays until the next call, so with overlapping shots the last one to set it
    // decides.
    brain->defaultBlend = Blend;
  } else {
    engine::Log::Error(engine::Log::Str("CameraManager '", name(), "' has no CameraBrain to set the blend of"));
  }
}

void CameraManager::Describe(engine::TypeBuilder<CameraManager>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, Target, CameraBrain, MainCamera, camera, gameManager, focus,
                  CameraAnimators, Controller)
      .Op("Shake", &CameraManager::Shake)
      .Op("AddCameraAnimator", &CameraManager::AddCameraAnimator)
      .Op("SetTarget", &CameraManager::SetTarget)
      .Op("AddUpdate", &CameraManager::AddUpdate)
      .Op("RemoveUpdate", &CameraManager::RemoveUpdate)
      .Op("TickUpdate", &CameraManager::TickUpdate);
}

}  // namespace story
