// Visual effects: particle systems and lights. Particles fly in the world (speed, spread,
// gravity) and change size and colour over their life; drawing them is the window's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

// One living particle, in world space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0.f;  // seconds lived
};

// Emits particles at `rateOverTime` per second for `duration` seconds (again and again when
// looping); each lives `startLifetime` seconds. Its clock runs on scaled time × simulationSpeed.
// A particle starts within `shapeRadius` of the object, flying at `startSpeed` along the object's
// forward axis turned by up to `shapeAngle` degrees (180: every way), falls by gravity ×
// `gravityModifier` (negative: rises, as smoke), and grows from `startSize` to `startSize` ×
// `sizeOverLifetime` while its colour goes from `startColor` to `endColor` if `colorOverLifetime`.
// A muzzle flash: a burst, no rate, short life; sparks: a burst, fast, with gravity.
// Play, Stop and Clear act on the particle systems of the child objects too.
class ParticleSystem : public Component {
 public:
  bool loop = true;
  bool playOnAwake = true;      // starts each time the system is enabled
  float duration = 5.f;         // seconds of emission per cycle
  float startLifetime = 5.f;    // seconds each particle lives
  float simulationSpeed = 1.f;
  float rateOverTime = 10.f;    // particles per second while emitting
  int burstCount = 0;           // particles emitted at once at the start of each cycle
  int maxParticles = 1000;
  Color startColor;
  float startSpeed = 1.f;        // metres per second
  float startSize = 0.12f;       // metres across
  float shapeAngle = 25.f;       // degrees off the forward axis
  float shapeRadius = 0.1f;      // metres
  float gravityModifier = 0.f;   // times 9.81 m/s² downwards
  float sizeOverLifetime = 1.f;  // size at the end of life, times startSize
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};

  // Starts emitting (from the beginning when stopped; resumes when paused; running: nothing).
  void Play();
  // Stops emitting; living particles fade out over their lifetime.
  void Stop();
  // Stops emitting and removes every particle.
  void StopAndClear();
  // Removes every living particle; emission goes on.
  void Clear();
  void Pause();
  // Emits `count` particles at once, playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return isPlaying() && emitting_; }
  bool isPaused() const { return paused_; }
  // After Stop at once (its particles may still live out), or once a system that does not loop
  // has emitted for its duration and its last particle is gone.
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's size and colour at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  float time() const { return time_; }  // seconds into the current cycle

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static void Describe(TypeBuilder<ParticleSystem>& t);

 private:
  void PlayOwn();
  void StopOwn(bool clear);
  void Advance(float dt);
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  float time_ = 0.f;
  float LifeFraction(const Particle& p) const;
  float NextRandom();          // [0, 1)
  float emitDebt_ = 0.f;       // fraction of a particle owed by the rate
  std::uint32_t random_ = 0x9e3779b9u;  // its own, so that effects never shift the game's random numbers
  std::vector<Particle> particles_;
};

enum class LightType { Spot, Directional, Point, Area };

// A light; it shines while enabled (the component's enabled flag).
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;  // degrees, spot lights
  bool shadows = false;
  static void Describe(TypeBuilder<Light>& t);
};

// Registers ParticleSystem, Light and LightType.
void RegisterEffectsTypes();

}  // namespace engine
