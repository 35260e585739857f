// Visual effects: particle systems and lights. Particles are simulated coarsely (how many are
// alive, how old each one is); drawing them is the window's business.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

// Emits particles at `rateOverTime` per second for `duration` seconds (again and again when
// looping); each lives `startLifetime` seconds. Its clock runs on scaled time × simulationSpeed.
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
  int particleCount() const { return static_cast<int>(ages_.size()); }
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
  float emitDebt_ = 0.f;       // fraction of a particle owed by the rate
  std::vector<float> ages_;    // seconds lived, per particle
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
