#include "impacts/hit_effect.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/time.h"
#include "weapons/level_cache.h"
#include "weapons/surface_detector.h"

namespace impacts {

namespace {

// Just off the surface, so the decal never fights the wall for depth.
constexpr float kSurfaceOffset = 0.0003f;

void SetColour(engine::MeshRenderer& renderer, engine::Color colour) {
  (renderer.material ? renderer.material->color : renderer.color) = colour;
}

}  // namespace

void HitEffect::SpawnHitEffect(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit,
                               bool showHitTexture) {
  if (!hit.collider || hit.collider->isTrigger) return;
  SpawnHitEffect(hitObject, hit, showHitTexture, weapons::SurfaceDetector::GetSurfaceIndexByHit(hit));
}

void HitEffect::SpawnHitEffect(const engine::TemplateRef& hitObject, const engine::RaycastHit& hit,
                               bool showHitTexture, int surfaceIndex) {
  if (!hit.collider || hit.collider->isTrigger) return;
  if (hitObject.empty()) {
    engine::Log::Error("ERROR: Decal Object is not setup!");
    return;
  }
  // FromToRotation turns forward onto its exact opposite about a fixed axis, so a normal of
  // (0, 0, -1) gives a half turn rather than a division by zero.
  engine::Vec3 position = hit.point + hit.normal * kSurfaceOffset;
  engine::Quat rotation = engine::Quat::FromToRotation(engine::Vec3::forward(), hit.normal);
  engine::GameObject* copy = engine::Instantiate(hitObject, position, rotation);
  if (!copy) return;  // the unknown template was logged by Instantiate
  auto* effect = copy->GetComponent<HitEffect>();
  if (!effect) {
    engine::Log::Error(engine::Log::Str("Hit effect ", hitObject.name, " has no HitEffect component."));
    engine::Destroy(copy);
    return;
  }
  // The copy carries the template's tables, so choosing on it chooses as the template would.
  const SurfaceData& chosen = effect->SurfaceFor(surfaceIndex);
  std::string texture = showHitTexture ? chosen.hitTexture : std::string();
  auto sound = chosen.hitSound;
  engine::TemplateRef particle = chosen.hitParticle;
  effect->Configure(texture, sound, particle);
  if (hit.transform && !copy->destroyed()) copy->transform().SetParent(hit.transform, true);
}

const HitEffect::SurfaceData& HitEffect::SurfaceFor(int surfaceIndex) const {
  auto found = std::find_if(surfaces.begin(), surfaces.end(),
                            [&](const SurfaceData& s) { return s.index == surfaceIndex; });
  return found == surfaces.end() ? generic : *found;
}

void HitEffect::Configure(const std::string& texture, std::shared_ptr<engine::AudioClip> sound,
                          const engine::TemplateRef& particle) {
  transform().Rotate({0.f, 0.f, engine::Random::Range(-180.f, 180.f)});
  // The sound goes with the effect when the effect goes first.
  if (engine::Transform* played = weapons::Audio::PlayClipAtPoint(sound, transform().position(), 0.f)) {
    played->SetParent(&transform(), true);
  }
  PlayParticle(particle);
  if (!texture.empty()) ChooseFrame();
  if (texture.empty()) {
    bool hasParticle = !particle.empty() && particleLifetime_ > 0.f;
    if (hasParticle && sound) {
      lifetime = std::max(sound->Length(), particleLifetime_);
    } else {
      if (hasParticle) lifetime = particleLifetime_;
      if (sound) lifetime = sound->Length();
    }
  }
  StartCoroutine("RemoveDecal", RemoveDecal(texture));
}

void HitEffect::PlayParticle(const engine::TemplateRef& particle) {
  particleLifetime_ = 0.f;
  if (particle.empty()) return;
  engine::GameObject* copy = engine::Instantiate(particle, transform().position(), transform().rotation());
  if (!copy) return;
  auto* system = copy->GetComponent<engine::ParticleSystem>();
  if (!system) {
    engine::Log::Error(engine::Log::Str("Hit particle ", particle.name, " has no ParticleSystem component."));
    engine::Destroy(copy);
    return;
  }
  system->loop = false;
  system->playOnAwake = false;
  // Taken at the hit: a slowed world plays its sparks slowed.
  system->simulationSpeed = engine::Time::timeScale();
  system->Play();
  copy->transform().SetParent(&transform(), true);
  particleLifetime_ = system->startLifetime;
  engine::Destroy(copy, particleLifetime_);
}

void HitEffect::ChooseFrame() {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  // The renderer maps the frame onto the quad's texture coordinates: column c mod columns from
  // the left, row c div columns from the bottom.
  renderer->sheetColumns = columns();
  renderer->sheetRows = rows();
  renderer->frame = engine::Random::Range(0, columns() * rows());
}

engine::Routine HitEffect::RemoveDecal(std::string texture) {
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (renderer && renderer->material) {
    // Its own instance: the template's material is shared by every mark.
    auto own = std::make_shared<engine::Material>();
    const engine::Material& shared = *renderer->material;
    own->color = shared.color;
    own->texture = shared.texture;
    own->textureScale = shared.textureScale;
    own->transparent = shared.transparent;
    own->surface = shared.surface;
    renderer->material = own;
  }
  if (renderer) {
    if (!texture.empty()) {
      (renderer->material ? renderer->material->texture : renderer->texture) = texture;
    } else {
      SetColour(*renderer, {0, 0, 0, 0});  // no decal: the quad is hidden
    }
  }
  float elapsed = 0.f;
  while (elapsed < lifetime) {
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (!texture.empty() && renderer) {
    engine::Color colour = renderer->drawnColor();
    while (colour.a > 0.f) {
      colour.a -= engine::Time::smoothDeltaTime();
      SetColour(*renderer, colour);
      co_await engine::NextFrame();
    }
  }
  engine::Destroy(&gameObject());
}

void HitEffect::OnDisable() {
  // A decal never outlives the object it was on being switched off (a crate going to respawn).
  StopAllCoroutines();
  engine::Destroy(&gameObject());
}

void HitEffect::SurfaceData::Describe(engine::TypeBuilder<SurfaceData>& t) {
  OUTBREAK_FIELDS(t, name, index, hitTexture, hitSound, hitParticle);
}

void HitEffect::Describe(engine::TypeBuilder<HitEffect>& t) {
  OUTBREAK_FIELDS(t, lifetime, framesX, framesY, generic, surfaces, mainFo, surfacesFo);
}

}  // namespace impacts
