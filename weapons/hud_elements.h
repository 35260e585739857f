// The heads-up display: crosshair, weapon readout, pain screen and damage indicator.
#pragma once

#include <memory>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "weapons/firearm_view.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace weapons {

enum class ECrosshairView { None = 0, OnlyPoint = 1, OnlyCross = 2, All = 3 };

class HudElements : public engine::Component {
 public:
  // How long the pain screen and the damage indicator take to fade out, in seconds.
  float painFadeTime = 0.6f;
  float indicatorFadeTime = 0.35f;
  float painAlpha = 0.55f;  // the pain screen's opacity at its start
  engine::Ref<engine::Image> painScreen;
  engine::Ref<engine::Image> damageIndicator;

  static HudElements* Instance();
  // True while the scene's display is shown.
  static bool isActive();

  void Awake() override;
  void ShowPainScreen();
  void ShowDamegeIndicator();
  bool painShown() const;
  bool indicatorShown() const;

  static void Describe(engine::TypeBuilder<HudElements>& t);

 private:
  engine::Routine Fade(engine::Ref<engine::Image> image, float from, float seconds);
};

class Crosshair : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> pointRT;
  engine::Ref<engine::RectTransform> upRT;
  engine::Ref<engine::RectTransform> downRT;
  engine::Ref<engine::RectTransform> leftRT;
  engine::Ref<engine::RectTransform> rightRT;
  engine::Color normalColor{1, 1, 1, 0.8f};
  engine::Color damagerColor{1, 0.25f, 0.2f, 0.9f};
  engine::Color onDamageColor{1, 0, 0, 1};

  static Crosshair* Instance();
  void SetActive(ECrosshairView view);
  // Spreads the arms value x 0.5 from the centre; only while the display is shown.
  void UpdatePosition(float value);
  // Tints the five parts.
  void SetColor(engine::Color color);

  static void Describe(engine::TypeBuilder<Crosshair>& t);
};

class WeaponInformer : public engine::Component {
 public:
  engine::Ref<engine::Text> currentAmmoText;
  engine::Ref<engine::Text> allAmmoText;
  engine::Ref<engine::Image> ammoIcon;
  engine::Ref<engine::Image> shootingModeIcon;
  std::shared_ptr<engine::Sprite> SMAutomatic;
  std::shared_ptr<engine::Sprite> SMSingle;
  std::shared_ptr<engine::Sprite> SMDouble;
  std::shared_ptr<engine::Sprite> SMTriple;

  static WeaponInformer* Instance();
  void UpdateCurrentAmmoInfo(int value);
  void UpdateAllAmmoInfo(int value);
  void SetAmmoIcon(std::shared_ptr<engine::Sprite> icon);
  void SetShootingMode(EFiringMode mode);

  static void Describe(engine::TypeBuilder<WeaponInformer>& t);
};

}  // namespace weapons
