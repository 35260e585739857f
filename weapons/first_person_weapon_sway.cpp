#include "weapons/first_person_weapon_sway.h"

#include "engine/registry.h"

namespace weapons {

FirstPersonWeaponSway* FirstPersonWeaponSway::instance() { return nullptr; }
float FirstPersonWeaponSway::moveSpeed() { return 1.f; }
bool FirstPersonWeaponSway::isChanging() { return false; }
bool FirstPersonWeaponSway::ironsightZoomed() { return false; }
bool FirstPersonWeaponSway::ironsightZooming() { return false; }
bool FirstPersonWeaponSway::isPlaying() { return false; }

void FirstPersonWeaponSway::Describe(engine::TypeBuilder<FirstPersonWeaponSway>&) {}

}  // namespace weapons
