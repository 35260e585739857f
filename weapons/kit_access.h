// TEMPORARY: stand-ins for the kit's services until its branch lands; replaced by direct calls.
#pragma once

#include "engine/physics.h"

namespace weapons {
class WeaponBase;
class Firearms;
}

namespace weapons::kit {
inline void SetupSFXAudioSource(engine::AudioSource*) {}
inline void PlayFireAnimation(WeaponBase&) {}
inline void ChangeEmptyToFirstAvaliable() {}
inline void ShakeOneShot(float) {}
// Always reports no hit and nulls the camera pointer, so callers must test the result before using
// it. The hit argument is left untouched.
inline bool UpdateHit(engine::RaycastHit&, engine::Transform*& camera) { camera = nullptr; return false; }
inline void UpdateHud(bool) {}
inline bool AmmoIsEmpty(int) { return false; }
// Reads 0 whatever was passed to SetCurrentAmmo, which stores nothing; AmmoIsEmpty does not derive
// from this count.
inline int GetCurrentAmmo(int) { return 0; }
inline void SetCurrentAmmo(int, int) {}
inline void UpdateCurrentAmmoInfo(int) {}
inline void UpdateAllAmmoInfo(int) {}
inline void SpawnProjectile(Firearms&) {}
inline void SpawnShell(Firearms&) {}
inline void IronsightUnzoom(Firearms&) {}
inline bool WeaponViewBusy(Firearms&) { return false; }
// A zero length means that a wait based on it adds no time.
inline float ReloadClipLength(Firearms&) { return 0.f; }
inline void PlayReloadAnimation(Firearms&) {}
}  // namespace weapons::kit
