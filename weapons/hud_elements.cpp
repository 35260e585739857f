/*
 * Drives the on-screen display through three components: damage overlays that fade, a crosshair
 * that spreads and changes colour, and the weapon readout. Each is reached through its own
 * Instance lookup, and callers must allow for null. The image and text references are optional, so
 * a scene may leave parts out. The crosshair also depends on HudElements, since its arms move only
 * while that object is active.
 */
#include "weapons/hud_elements.h"

#include <string>

#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "weapons/scene_singleton.h"

namespace weapons {

HudElements* HudElements::Instance() {
  static engine::Ref<HudElements> cache;
  return FindCached(cache);
}

bool HudElements::isActive() {
  HudElements* hud = Instance();
  return hud && hud->gameObject().activeInHierarchy();
}

void HudElements::Awake() {
  // Makes both overlays transparent at the start, whatever opacity they were given in the scene.
  for (auto* image : {painScreen.get(), damageIndicator.get()}) {
    if (image) image->color.a = 0.f;
  }
}

void HudElements::ShowPainScreen() {
  // Ends a fade still running under this name, so a second hit starts again from painAlpha instead
  // of leaving two routines writing the same opacity.
  StopCoroutine("PainScreen");
  StartCoroutine("PainScreen", Fade(painScreen, painAlpha, painFadeTime));
}

void HudElements::ShowDamegeIndicator() {
  StopCoroutine("DamageIndicator");
  StartCoroutine("DamageIndicator", Fade(damageIndicator, 1.f, indicatorFadeTime));
}

bool HudElements::painShown() const { return painScreen && painScreen->color.a > 0.f; }
bool HudElements::indicatorShown() const { return damageIndicator && damageIndicator->color.a > 0.f; }

// The image is checked again on each pass because it may go away while the routine waits for a
// frame. A duration of zero or less skips the loop, and with it the division, and goes straight to
// transparent.
engine::Routine HudElements::Fade(engine::Ref<engine::Image> image, float from, float seconds) {
  // Shown at once, then fading out over `seconds` of unscaled time (pain shows in a slowed game too).
  for (float elapsed = 0.f; image && elapsed < seconds; elapsed += engine::Time::unscaledDeltaTime()) {
    // Linear in elapsed time: from 0.55 over 0.6 seconds, the opacity at 0.3 seconds is 0.275.
    image->color.a = from * (1.f - elapsed / seconds);
    co_await engine::NextFrame();
  }
  // The loop's last write is still above zero; without this line painShown and indicatorShown
  // would stay true after the fade.
  if (image) image->color.a = 0.f;
}

void HudElements::Describe(engine::TypeBuilder<HudElements>& t) {
  OUTBREAK_FIELDS(t, painFadeTime, indicatorFadeTime, painAlpha, painScreen, damageIndicator)
      .Property("isActive", std::function<bool(const HudElements&)>(
                                [](const HudElements& h) { return h.gameObject().activeInHierarchy(); }))
      .Property("painShown", &HudElements::painShown)
      .Property("indicatorShown", &HudElements::indicatorShown)
      .Op("ShowPainScreen", &HudElements::ShowPainScreen)
      .Op("ShowDamegeIndicator", &HudElements::ShowDamegeIndicator);
}

Crosshair* Crosshair::Instance() {
  static engine::Ref<Crosshair> cache;
  return FindCached(cache);
}

void Crosshair::SetActive(ECrosshairView view) {
  // All turns on both the point and the arms, None turns off both, and the other two values pick
  // one.
  const bool point = view == ECrosshairView::OnlyPoint || view == ECrosshairView::All;
  const bool cross = view == ECrosshairView::OnlyCross || view == ECrosshairView::All;
  if (pointRT) pointRT->gameObject().SetActive(point);
  for (auto* arm : {upRT.get(), downRT.get(), leftRT.get(), rightRT.get()}) {
    if (arm) arm->gameObject().SetActive(cross);
  }
}

void Crosshair::UpdatePosition(float value) {
  if (!HudElements::isActive()) return;
  // A value of 40 puts the upper arm at (0, 20) and the left one at (-20, 0). Positions are set
  // outright, not added, so repeated calls do not accumulate.
  const float h = value * 0.5f;
  const std::pair<engine::RectTransform*, engine::Vec2> arms[] = {
      {upRT.get(), {0, h}}, {downRT.get(), {0, -h}}, {leftRT.get(), {-h, 0}}, {rightRT.get(), {h, 0}}};
  for (auto& [arm, position] : arms) {
    if (arm) arm->anchoredPosition = position;
  }
}

void Crosshair::SetColor(engine::Color color) {
  // Replaces the whole colour, opacity included. A part that is unset or has no Image is skipped.
  for (auto* part : {pointRT.get(), upRT.get(), downRT.get(), leftRT.get(), rightRT.get()}) {
    if (!part) continue;
    if (auto* image = part->GetComponent<engine::Image>()) image->color = color;
  }
}

void Crosshair::Describe(engine::TypeBuilder<Crosshair>& t) {
  OUTBREAK_FIELDS(t, pointRT, upRT, downRT, leftRT, rightRT, normalColor, damagerColor, onDamageColor)
      .Op("SetActive", &Crosshair::SetActive)
      .Op("UpdatePosition", &Crosshair::UpdatePosition);
}

WeaponInformer* WeaponInformer::Instance() {
  static engine::Ref<WeaponInformer> cache;
  return FindCached(cache);
}

void WeaponInformer::UpdateCurrentAmmoInfo(int value) {
  if (currentAmmoText) currentAmmoText->text = std::to_string(value);
}

void WeaponInformer::UpdateAllAmmoInfo(int value) {
  if (allAmmoText) allAmmoText->text = std::to_string(value);
}

// A null icon is assigned as well and replaces the previous sprite.
void WeaponInformer::SetAmmoIcon(std::shared_ptr<engine::Sprite> icon) {
  if (ammoIcon) ammoIcon->sprite = std::move(icon);
}

void WeaponInformer::SetShootingMode(EFiringMode mode) {
  if (!shootingModeIcon) return;
  // Each mode assigns its sprite even if that sprite is unset; a value outside the four modes
  // leaves the icon as it was.
  switch (mode) {
    case EFiringMode::Automatic: shootingModeIcon->sprite = SMAutomatic; break;
    case EFiringMode::Single: shootingModeIcon->sprite = SMSingle; break;
    case EFiringMode::Double: shootingModeIcon->sprite = SMDouble; break;
    case EFiringMode::Triple: shootingModeIcon->sprite = SMTriple; break;
  }
}

void WeaponInformer::Describe(engine::TypeBuilder<WeaponInformer>& t) {
  OUTBREAK_FIELDS(t, currentAmmoText, allAmmoText, ammoIcon, shootingModeIcon, SMAutomatic, SMSingle, SMDouble,
                  SMTriple)
      .Op("UpdateCurrentAmmoInfo", &WeaponInformer::UpdateCurrentAmmoInfo)
      .Op("UpdateAllAmmoInfo", &WeaponInformer::UpdateAllAmmoInfo);
}

}  // namespace weapons
