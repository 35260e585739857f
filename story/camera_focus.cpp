/*
 * Runs a timed camera shot as a coroutine: wait, set the blend, switch the camera on with its
 * priority, fire the start list, hold, then release it and fire the end list. With EndManually the
 * first routine stops before the release, and FocusEnd starts a second one that does the rest.
 * Blends go through CameraManager and the controls through UIManager.
 */
#include "story/camera_focus.h"
#include "engine/registry.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "frame/game_manager.h"
#include "frame/ui_manager.h"
#include "story/camera_manager.h"

namespace story {

namespace {
void FocusControls(bool focus) {
  if (frame::UIManager* ui = frame::UIManager::Instance()) ui->Focus(focus);
}
}  // namespace

void CameraFocus::Start() {
  // The shot's camera starts switched off, so it cannot take the view before Focus.
  if (engine::VirtualCamera* shot = VirtualCameraFocus.get()) shot->gameObject().SetActive(false);
}

engine::VirtualCamera* CameraFocus::Shot(const char* what) const {
  engine::VirtualCamera* shot = VirtualCameraFocus.get();
  if (!shot) engine::Log::Error(engine::Log::Str("CameraFocus '", name(), "' has no VirtualCameraFocus to ", what));
  return shot;
}

void CameraFocus::Release(engine::VirtualCamera& shot) {
  shot.gameObject().SetActive(false);
  shot.priority = 0;
}

void CameraFocus::SetBlend(const engine::BlendMode& blend) const {
  if (CameraManager* manager = CameraManager::Instance()) {
    manager->BlendModeChange(blend);
  } else {
    engine::Log::Error(engine::Log::Str("CameraFocus '", name(), "': no CameraManager to set the blend of"));
  }
}

void CameraFocus::EndEffects() const {
  On_VirtualCameraFocus_End.Invoke();
  // The flag is inverted because Focus(true) is what the start sends to take the controls away:
  // OnControls true sends Focus(false) and brings them back.
  FocusControls(!OnControls);
}

void CameraFocus::Focus() {
  if (Shot("focus")) StartCoroutine(FocusNumerator());
}

void CameraFocus::FocusEnd() {
  if (Shot("end")) StartCoroutine(EndManulayNumerator());
}

engine::Routine CameraFocus::FocusNumerator() {
  if (engine::VirtualCamera* shot = Shot("focus")) {
    auto* shaker = shot->GetComponent<engine::Animator>();
    CameraManager* manager = CameraManager::Instance();
    if (shaker && manager) manager->AddCameraAnimator(shaker);
  }
  co_await engine::Seconds(StartDelay);

  // Fetched again after each wait that precedes its use, since the camera may have been destroyed
  // meanwhile.
  engine::VirtualCamera* shot = Shot("go live");
  if (!shot) co_return;
  SetBlend(BlendModeStart);
  shot->gameObject().SetActive(true);
  shot->priority = Priority;
  frame::GameManager* gm = frame::GameManager::Instance();
  engine::Transform* player = gm ? gm->Player.get() : nullptr;
  if (FollowPlayer) shot->follow = player;
  if (LookAtPlayer) shot->lookAt = player;
  FocusControls(OffControls);
  co_await engine::Seconds(StartEventDelay);

  On_VirtualCameraFocus_Start.Invoke();
  co_await engine::Seconds(FocusTimer);

  // Set before the release, so the cut back uses it, and before the EndManually exit, so FocusEnd
  // finds it in place. With no start delays and a FocusTimer of 5, the release comes after about
  // 5.1 s.
  SetBlend(BlendModeEnd);
  co_await engine::Seconds(kReleaseDelay);

  if (EndManually) co_return;  // live until FocusEnd
  shot = Shot("release");
  if (!shot) co_return;
  Release(*shot);
  co_await engine::Seconds(EndEventDelay);
  EndEffects();
}

engine::Routine CameraFocus::EndManulayNumerator() {
  engine::VirtualCamera* shot = Shot("end");
  if (!shot) co_return;
  Release(*shot);
  co_await engine::Seconds(EndEventDelay);
  EndEffects();
  // Done last, after the end effects, and only on this path: a shot that ends by its timer leaves
  // its object as it is.
  gameObject().SetActive(!DisableAtEnd);
}

void CameraFocus::Describe(engine::TypeBuilder<CameraFocus>& t) {
  OUTBREAK_FIELDS(t, FocusTimer, Priority, BlendModeStart, BlendModeEnd, OffControls, OnControls, StartDelay,
                  StartEventDelay, EndEventDelay, EndManually, VirtualCameraFocus, FollowPlayer, LookAtPlayer,
                  DisableAtEnd, On_VirtualCameraFocus_Start, On_VirtualCameraFocus_End)
      .Op("Focus", &CameraFocus::Focus)
      .Op("FocusEnd", &CameraFocus::FocusEnd);
}

}  // namespace story
