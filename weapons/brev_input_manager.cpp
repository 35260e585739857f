/*
 * Turns button and axis states into stored values that others poll and into direct calls on the
 * weapons manager and the player controller. Update refreshes the stored values first and then
 * sends the requests, all within one frame. Mouse look leaves by two ways with the same scale: a
 * per-frame value for polling and a consumed total for ConsumeLook's caller.
 */
#include "weapons/brev_input_manager.h"

#include <string>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "weapons/first_person_controller.h"
#include "weapons/game_settings.h"
#include "weapons/scene_singleton.h"
#include "weapons/weapons_manager.h"

namespace weapons {

namespace Input = engine::Input;

BrevInputManager* BrevInputManager::instance() {
  static engine::Ref<BrevInputManager> cache;
  return FindCached(cache);
}

float BrevInputManager::moveHorizontal() { return instance() ? instance()->moveHorizontal_ : 0.f; }
float BrevInputManager::moveVertical() { return instance() ? instance()->moveVertical_ : 0.f; }
float BrevInputManager::lookHorizontal() { return instance() ? instance()->lookHorizontal_ : 0.f; }
float BrevInputManager::lookVertical() { return instance() ? instance()->lookVertical_ : 0.f; }
bool BrevInputManager::zoomAction() { return instance() && instance()->zoomAction_; }
bool BrevInputManager::useAction() { return instance() && instance()->useAction_; }
bool BrevInputManager::throwAction() { return instance() && instance()->throwAction_; }

engine::Vec2 BrevInputManager::ConsumeLook() {
  BrevInputManager* self = instance();
  // Leaves before touching the engine's pending look, so without an instance that movement isn't
  // used up here.
  if (!self) return {};
  const engine::Vec2 raw = Input::ConsumeLook();
  const engine::Vec2 scale = self->LookScale();
  return {raw.x * scale.x, raw.y * scale.y};
}

engine::Vec2 BrevInputManager::LookScale() const {
  // Inversion is only a sign on the sensitivity: at 2 with Y inverted the scale is (2, -2), so a
  // raw look of (3, 4) becomes (6, -8).
  return {sensitivity_ * (invertX_ ? -1.f : 1.f), sensitivity_ * (invertY_ ? -1.f : 1.f)};
}

void BrevInputManager::Start() {
  // Without settings the defaults stay: sensitivity 1 and no inversion. Later changes to the
  // settings are not picked up, as Update doesn't read them again.
  if (const GameSettings* settings = GameSettings::Get()) {
    sensitivity_ = settings->lookSensitivity;
    invertX_ = settings->invertLookX;
    invertY_ = settings->invertLookY;
  }
}

void BrevInputManager::Update() {
  moveHorizontal_ = Input::GetAxis("Horizontal");
  moveVertical_ = Input::GetAxis("Vertical");
  const engine::Vec2 scale = LookScale();
  lookHorizontal_ = Input::GetAxis("Mouse X") * scale.x;
  lookVertical_ = Input::GetAxis("Mouse Y") * scale.y;
  // While the clock is held (the pause menu) no step takes the look: moving the mouse over the
  // menu must not turn the player when the game goes on.
  if (engine::Time::timeScale() <= 0.f) Input::ConsumeLook();
  // Zoom is true for as long as the button is held, while use and throw are true only in the frame
  // of the press, so a reader that skips a frame misses them.
  zoomAction_ = Input::GetButton("Fire2");
  useAction_ = Input::GetButtonDown("Use");
  throwAction_ = Input::GetButtonDown("Grenade");
  SendRequests();
}

void BrevInputManager::SendRequests() const {
  // Fire is sent every frame while the button is held; any other frame sends the reset, so
  // starting to run with the button down also ends the fire request.
  if (Input::GetButton("Fire1") && !FirstPersonController::isRunning()) {
    WeaponsManager::WeaponFire();
  } else {
    WeaponsManager::WeaponReset();
  }
  if (Input::GetButtonDown("Reload")) WeaponsManager::ReloadWeapon();
  if (Input::GetButtonDown("FiringMode")) WeaponsManager::SwitchFiremode();
  if (Input::GetButtonDown("ProjectileSlot")) WeaponsManager::SwitchAmmotype();
  for (int slot = 0; slot < 4; ++slot) {
    // Buttons are named from 1 and slots count from 0: Weapon1 selects slot 0, Weapon4 slot 3.
    if (Input::GetButtonDown("Weapon" + std::to_string(slot + 1))) WeaponsManager::SelectWeaponSlot(slot);
  }
  const float wheel = Input::GetAxis("Mouse ScrollWheel");
  if (wheel > 0.f || Input::GetButtonDown("NextWeapon")) WeaponsManager::NextWeapon();
  if (wheel < 0.f || Input::GetButtonDown("PreviousWeapon")) WeaponsManager::PreviousWeapon();
  if (Input::GetButtonDown("Jump")) FirstPersonController::Jump();
  if (Input::GetButtonDown("Crouch")) FirstPersonController::Crouch();
}

void BrevInputManager::Describe(engine::TypeBuilder<BrevInputManager>& t) {
  t.Property<float>("moveHorizontal", [](const BrevInputManager& m) { return m.moveHorizontal_; })
      .Property<float>("moveVertical", [](const BrevInputManager& m) { return m.moveVertical_; })
      .Property<float>("lookHorizontal", [](const BrevInputManager& m) { return m.lookHorizontal_; })
      .Property<float>("lookVertical", [](const BrevInputManager& m) { return m.lookVertical_; })
      .Property<bool>("zoomAction", [](const BrevInputManager& m) { return m.zoomAction_; })
      .Property<bool>("useAction", [](const BrevInputManager& m) { return m.useAction_; })
      .Property<bool>("throwAction", [](const BrevInputManager& m) { return m.throwAction_; });
}

}  // namespace weapons
