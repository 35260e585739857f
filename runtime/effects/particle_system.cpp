// Particle simulation in world space: where each particle flies, how old it is, when a system is done.
#include <algorithm>
#include <cmath>

#include "engine/effects.h"
#include "engine/math.h"
#include "engine/time.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// The systems on the child objects, which Play, Stop and Clear reach too.
template <class Fn>
void ForChildren(ParticleSystem& root, Fn fn) {
  // Starts at the children, so callers handle the root's own system themselves.
  for (Transform* child : root.transform().children()) {
    for (ParticleSystem* p : child->gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
  }
}

}  // namespace

void ParticleSystem::PlayOwn() {
  // On a paused system Play only resumes: time, particles and emission debt stay as they were.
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

// Without clear, living particles fly on until they expire, since Update keeps running while there
// are any.
void ParticleSystem::StopOwn(bool clear) {
  emitting_ = false;
  paused_ = false;
  playing_ = false;
  if (clear) particles_.clear();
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
  particles_.clear();
  ForChildren(*this, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
  ForChildren(*this, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

// The top 24 bits over 2^24 give a value from 0 up to but not including 1, exact in a float. The
// state must not be zero, or it would stay zero.
float ParticleSystem::NextRandom() {
  // xorshift32: enough for where sparks fly.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return static_cast<float>(random_ >> 8) / 16777216.f;
}

void ParticleSystem::Emit(int count) {
  // What does not fit is dropped, not postponed: with 95 of 100 alive, Emit(10) adds 5.
  const int room = std::max(0, maxParticles - particleCount());
  const int n = std::clamp(count, 0, room);
  const Vec3 origin = transform().position();
  const Quat turn = transform().rotation();
  // The angle is measured from forward to the cone's edge: 0 shoots straight ahead, 90 fills a
  // half sphere, 180 goes every way.
  const float cosMax = std::cos(math::Clamp(shapeAngle, 0.f, 180.f) * math::kDeg2Rad);
  for (int i = 0; i < n; ++i) {
    // A direction in the cone about forward, even over its cap; a start point in the ball.
    const float cosT = 1.f - NextRandom() * (1.f - cosMax), sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = NextRandom() * kTwoPi;
    const Vec3 dir = turn * Vec3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    const float cosB = 2.f * NextRandom() - 1.f, sinB = std::sqrt(std::max(0.f, 1.f - cosB * cosB)), psi = NextRandom() * kTwoPi;
    // The cube root spreads start points evenly by volume: half the radius holds an eighth of the
    // ball, and a draw of 0.125 gives 0.5.
    const float reach = std::max(0.f, shapeRadius) * std::cbrt(NextRandom());
    const Vec3 offset = Vec3{sinB * std::cos(psi), sinB * std::sin(psi), cosB} * reach;
    particles_.push_back({origin + offset, dir * startSpeed, 0.f});
  }
}

float ParticleSystem::LifeFraction(const Particle& p) const {
  return startLifetime > 0.f ? math::Clamp01(p.age / startLifetime) : 1.f;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // sizeOverLifetime is the factor reached at the end of life: size 2 with factor 0.5 is 1.5 at
  // half age.
  return std::max(0.f, startSize * math::LerpUnclamped(1.f, sizeOverLifetime, LifeFraction(p)));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (!colorOverLifetime) return startColor;
  const float t = LifeFraction(p);
  return {math::Lerp(startColor.r, endColor.r, t), math::Lerp(startColor.g, endColor.g, t),
          math::Lerp(startColor.b, endColor.b, t), math::Lerp(startColor.a, endColor.a, t)};
}

// Starts only this system; those on children follow their own playOnAwake.
void ParticleSystem::OnEnable() {
  if (playOnAwake) PlayOwn();
}

void ParticleSystem::OnDisable() { StopOwn(true); }

// Moves, then removes, then emits: expired particles make room under maxParticles, and new ones
// start unmoved at age 0.
void ParticleSystem::Advance(float dt) {
  const Vec3 fall = Vec3::down() * (9.81f * gravityModifier * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + fall;
    p.position = p.position + p.velocity * dt;
  }
  float life = std::max(0.f, startLifetime);
  std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });

  if (emitting_) {
    float cycle = std::max(duration, 1e-3f);
    float emitFor = dt;
    time_ += dt;
    if (time_ >= cycle) {
      if (loop) {
        // Carries the overshoot into the next cycle. A step spanning several cycles still gives
        // one burst.
        time_ = math::Repeat(time_, cycle);
        if (burstCount > 0) Emit(burstCount);
      } else {
        // With duration 5, time 4.9 and a step of 0.3, only 0.1 emits.
        emitFor -= time_ - cycle;  // only the part of the step before the end emits
        emitting_ = false;
        time_ = cycle;
      }
    }
    // Fractions carry over: at rate 10 and steps of 0.016 the debt reaches 1.12 on the seventh,
    // emitting one particle and keeping 0.12.
    emitDebt_ += std::max(0.f, rateOverTime) * std::max(0.f, emitFor);
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
  // A finished system counts as playing until its last particle is gone.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
  if (!playing_ && particles_.empty()) return;
  if (paused_) return;
  float dt = Time::deltaTime() * std::max(0.f, simulationSpeed);
  if (dt > 0.f) Advance(dt);
}

}  // namespace engine
