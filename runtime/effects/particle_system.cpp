// Coarse particle simulation: ages only, enough to know how many live and when a system is done.
#include <algorithm>
#include <cmath>

#include "engine/effects.h"
#include "engine/math.h"
#include "engine/time.h"

namespace engine {

namespace {

// The systems on the child objects, which Play, Stop and Clear reach too.
template <class Fn>
void ForChildren(ParticleSystem& root, Fn fn) {
  for (Transform* child : root.transform().children()) {
    for (ParticleSystem* p : child->gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
  }
}

}  // namespace

void ParticleSystem::PlayOwn() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;  // already running: Play does not restart it
  playing_ = true;
  emitting_ = true;
  time_ = 0.f;
  emitDebt_ = 0.f;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::StopOwn(bool clear) {
  emitting_ = false;
  paused_ = false;
  playing_ = false;
  if (clear) ages_.clear();
  time_ = 0.f;
}

void ParticleSystem::Play() {
  PlayOwn();
  ForChildren(*this, [](ParticleSystem& p) { p.PlayOwn(); });
}

void ParticleSystem::Stop() {
  StopOwn(false);
  ForChildren(*this, [](ParticleSystem& p) { p.StopOwn(false); });
}

void ParticleSystem::StopAndClear() {
  StopOwn(true);
  ForChildren(*this, [](ParticleSystem& p) { p.StopOwn(true); });
}

void ParticleSystem::Clear() {
  ages_.clear();
  ForChildren(*this, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
  ForChildren(*this, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleSystem::Emit(int count) {
  int room = std::max(0, maxParticles - particleCount());
  ages_.insert(ages_.end(), static_cast<size_t>(std::clamp(count, 0, room)), 0.f);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlayOwn();
}

void ParticleSystem::OnDisable() { StopOwn(true); }

void ParticleSystem::Advance(float dt) {
  for (float& age : ages_) age += dt;
  float life = std::max(0.f, startLifetime);
  std::erase_if(ages_, [life](float age) { return age >= life; });

  if (emitting_) {
    float cycle = std::max(duration, 1e-3f);
    float emitFor = dt;
    time_ += dt;
    if (time_ >= cycle) {
      if (loop) {
        time_ = math::Repeat(time_, cycle);
        if (burstCount > 0) Emit(burstCount);
      } else {
        emitFor -= time_ - cycle;  // only the part of the step before the end emits
        emitting_ = false;
        time_ = cycle;
      }
    }
    emitDebt_ += std::max(0.f, rateOverTime) * std::max(0.f, emitFor);
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
  // A finished system counts as playing until its last particle is gone.
  if (!emitting_ && ages_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
  if (!playing_ && ages_.empty()) return;
  if (paused_) return;
  float dt = Time::deltaTime() * std::max(0.f, simulationSpeed);
  if (dt > 0.f) Advance(dt);
}

}  // namespace engine
