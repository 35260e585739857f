// The gameplay scene's dispatcher: a one-time initialisation list, one per-frame and one
// fixed-step tick list, and the scene-wide facts (the player, its input controller, the
// platform) that other components ask it for.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/fwd.h"
#include "frame/callback_list.h"

namespace frame {

class GameManager : public engine::Component {
 public:
  // The cached dispatcher; when none is cached (or it was destroyed), the first active one in
  // the scene, which is then cached. None when the scene has none.
  static GameManager* Instance();

  CallbackList m_InitAllBehavior;
  CallbackList m_TickUpdate;
  CallbackList m_FixedTickUpdate;
  bool Mobile = false;
  engine::Ref<engine::Transform> Player;
  // The player's input controller, found on Player's object during initialisation.
  engine::Ref<engine::Component> Controller;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void InitAllBehavior();
  // Kept for the mission UI, which reports each change of focus here; it changes nothing.
  void SetControlls(bool value);
  void SetPlayerPosition(engine::Transform* t);
  void TimeScale(float time);
  void GoogleAnalytic(std::string str);

  static void Describe(engine::TypeBuilder<GameManager>& t);

 private:
  bool initialised_ = false;
};

}  // namespace frame
