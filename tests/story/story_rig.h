// The pieces a camera shot or a conversation works with: the dispatcher with a player, the
// mission UI, the camera manager with its brain on the rendering camera, and a gameplay camera.
#pragma once

#include "engine/camera_rig.h"
#include "engine/ui.h"
#include "frame/game_manager.h"
#include "frame/ui_manager.h"
#include "story/camera_manager.h"
#include "story_fixture.h"

namespace testing_story {

struct Rig {
  engine::CameraBrain* brain = nullptr;
  engine::VirtualCamera* gameplay = nullptr;
  engine::Transform* player = nullptr;
};

inline Rig PutRig(runtime::World& w) {
  Rig rig;
  auto* gm = Put<frame::GameManager>(w, "GameManager");
  rig.player = &Obj(w, "Player")->transform();
  gm->Player = rig.player;
  Put<frame::UIManager>(w, "UIManager");
  engine::GameObject* render = Obj(w, "MainCamera");
  Put<engine::Camera>(w, render);
  rig.brain = Put<engine::CameraBrain>(w, render);
  rig.gameplay = Put<engine::VirtualCamera>(w, "Gameplay");
  rig.gameplay->priority = 10;
  Put<story::CameraManager>(w, "CameraManager")->CameraBrain = rig.brain;
  return rig;
}

inline bool ControlsHidden() { return frame::UIManager::Instance()->isFocus; }

}  // namespace testing_story
