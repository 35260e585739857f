// Particle systems and lights described to the type registry.
#include "engine/effects.h"
#include "engine/registry.h"

namespace engine {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("startColor", &ParticleSystem::startColor)
      .Property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
      .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); })
      .Property<bool>("isPaused", [](const ParticleSystem& p) { return p.isPaused(); })
      .Property<bool>("isStopped", [](const ParticleSystem& p) { return p.isStopped(); })
      .Property<int>("particleCount", [](const ParticleSystem& p) { return p.particleCount(); })
      .Property<float>("time", [](const ParticleSystem& p) { return p.time(); })
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("StopAndClear", &ParticleSystem::StopAndClear)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Pause", &ParticleSystem::Pause)
      .Op("Emit", &ParticleSystem::Emit);
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);
}

void RegisterEffectsTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterEnum<LightType>("LightType", {{"Spot", LightType::Spot},
                                          {"Directional", LightType::Directional},
                                          {"Point", LightType::Point},
                                          {"Area", LightType::Area}});
  r.RegisterComponent<ParticleSystem>("ParticleSystem");
  r.RegisterComponent<Light>("Light");
}

}  // namespace engine
