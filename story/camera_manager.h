// The gameplay scene's owner of the camera rig: the brain on the rendering camera, the camera
// shake players, the drawing distance of the far-detail layer, and the small operations that
// focus shots, dialogues and event lists use.
#pragma once

#include <vector>

#include "engine/animation.h"
#include "engine/camera_rig.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"
#include "frame/update_optimizer.h"

namespace frame {
class GameManager;
}

namespace story {

class CameraManager : public engine::Component, public frame::UpdateOptimized<CameraManager> {
 public:
  // Objects on this render layer are drawn only up to kCulledLayerDistance from the camera.
  static constexpr int kCulledLayer = 11;
  static constexpr float kCulledLayerDistance = 35.f;
  static constexpr const char* kShakeState = "HitCamera";

  // The cached manager; when none is cached (or it was destroyed), the first active one in the
  // scene, which is then cached. None when the scene has none.
  static CameraManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::Transform> Target;
  engine::Ref<engine::CameraBrain> CameraBrain;
  engine::Ref<engine::VirtualCamera> MainCamera;  // the scene's free-look shot; nothing drives it
  engine::Ref<engine::Camera> camera;
  engine::Ref<frame::GameManager> gameManager;
  bool focus = false;
  std::vector<engine::Ref<engine::Animator>> CameraAnimators;
  engine::Ref<engine::Component> Controller;  // the player's ControllerInputManager

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void Init();
  void Shake();
  void AddCameraAnimator(engine::Animator* a);
  void SetTarget(engine::Transform* t);
  void BlendModeChange(engine::BlendMode Blend);
  void TickUpdate() override {}

  static void Describe(engine::TypeBuilder<CameraManager>& t);
};

}  // namespace story
