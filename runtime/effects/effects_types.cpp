// Particle systems and lights described to the type registry.
#include "engine/effects.h"
#include "engine/registry.h"

namespace engine {

// The fields are the settings; the properties have getters only, so playback state changes through
// the operations. Play, Stop, StopAndClear, Clear and Pause also reach the systems on child
// objects, while Emit adds particles to this system alone and stays within maxParticles.
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  OUTBREAK_FIELDS(t, loop, playOnAwake, duration, startLifetime, simulationSpeed, rateOverTime, burstCount,
                  maxParticles, startColor, startSpeed, startSize, shapeAngle, shapeRadius, gravityModifier,
                  sizeOverLifetime, colorOverLifetime, endColor)
      .Property("isPlaying", &ParticleSystem::isPlaying)
      .Property("isEmitting", &ParticleSystem::isEmitting)
      .Property("isPaused", &ParticleSystem::isPaused)
      .Property("isStopped", &ParticleSystem::isStopped)
      .Property("particleCount", &ParticleSystem::particleCount)
      .Property("time", &ParticleSystem::time)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("StopAndClear", &ParticleSystem::StopAndClear)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Pause", &ParticleSystem::Pause)
      .Op("Emit", &ParticleSystem::Emit);
}

// Plain settings only: a light offers no properties or operations here.
void Light::Describe(TypeBuilder<Light>& t) {
  OUTBREAK_FIELDS(t, type, color, intensity, range, spotAngle, shadows);
}

void RegisterEffectsTypes() {
  auto& r = TypeRegistry::Get();
  // Each name is paired with its enumerator explicitly, so the order of rows carries no meaning,
  // but a new light type needs a row of its own.
  r.RegisterEnum<LightType>("LightType", {{"Spot", LightType::Spot},
                                          {"Directional", LightType::Directional},
                                          {"Point", LightType::Point},
                                          {"Area", LightType::Area}});
  r.RegisterComponent<ParticleSystem>("ParticleSystem");
  r.RegisterComponent<Light>("Light");
}

}  // namespace engine
