// A scripted camera shot: its own virtual camera takes the view for a set time (or until ended by
// a second call), optionally follows or looks at the player, hides the on-screen controls, fires
// lists at its start and end and hands the view back with its own blend.
#pragma once

#include "engine/camera_rig.h"
#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/routine.h"

namespace story {

class CameraFocus : public engine::Component {
 public:
  static constexpr float kReleaseDelay = 0.1f;  // between the end blend and the release

  float FocusTimer = 5.f;
  int Priority = 11;
  engine::BlendMode BlendModeStart;
  engine::BlendMode BlendModeEnd;
  bool OffControls = true;
  bool OnControls = true;
  float StartDelay = 0.f;
  float StartEventDelay = 0.f;
  float EndEventDelay = 0.f;
  bool EndManually = false;
  engine::Ref<engine::VirtualCamera> VirtualCameraFocus;
  bool FollowPlayer = false;
  bool LookAtPlayer = false;
  bool DisableAtEnd = true;
  engine::EventList On_VirtualCameraFocus_Start;
  engine::EventList On_VirtualCameraFocus_End;

  void Start() override;
  // Each call starts its own routine; overlapping shots are allowed.
  void Focus();
  void FocusEnd();

  static void Describe(engine::TypeBuilder<CameraFocus>& t);

 private:
  engine::Routine FocusNumerator();
  engine::Routine EndManulayNumerator();
  // The shot's camera, or none with an error naming `what` was asked of it.
  engine::VirtualCamera* Shot(const char* what) const;
  static void Release(engine::VirtualCamera& shot);
  void SetBlend(const engine::BlendMode& blend) const;
  void EndEffects() const;
};

}  // namespace story
