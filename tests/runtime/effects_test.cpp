// Particle systems: emission over the duration, looping, stopping, clearing, child systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/effects.h"
#include "engine/registry.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::ParticleSystem;

class EffectsTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterEffectsTypes();
    world.StartEmptyScene("Effects");
  }
  // A system that is not running yet: 10 particles a second, each living `lifetime` seconds.
  ParticleSystem* System(const char* name, bool loop, float duration, float lifetime, engine::Transform* parent = nullptr) {
    engine::GameObject* o = Make(name, parent);
    // The object stays inactive while the fields are set, so the system is first enabled with its
    // final values and playOnAwake already off.
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->loop = loop;
    p->duration = duration;
    p->startLifetime = lifetime;
    p->rateOverTime = 10.f;
    p->playOnAwake = false;
    o->SetActive(true);
    return p;
  }
};

TEST_F(EffectsTest, AOneOffSystemEmitsForItsDurationThenDiesOut) {
  ParticleSystem* p = System("Puff", false, 1.f, 0.5f);
  EXPECT_TRUE(p->isStopped());
  p->Play();
  // Ten a second for half a second gives five. The margin of 1 allows for where the frames fall.
  Seconds(0.5);
  EXPECT_TRUE(p->isEmitting());
  EXPECT_NEAR(p->particleCount(), 5, 1);
  // At 1.2 s, particles born after 0.7 s are still within their 0.5 s lifetime, about three of
  // them.
  Seconds(0.7);  // emission over; the last particles still live
  EXPECT_FALSE(p->isEmitting());
  // A system that ran out by itself counts as playing until its last particle dies.
  EXPECT_TRUE(p->isPlaying());
  EXPECT_GT(p->particleCount(), 0);
  Seconds(0.5);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isStopped());
}

TEST_F(EffectsTest, ALoopingSystemKeepsEmittingUntilStopped) {
  ParticleSystem* p = System("Fire", true, 1.f, 0.5f);
  p->Play();
  Seconds(3.2);
  EXPECT_TRUE(p->isEmitting());
  EXPECT_NEAR(p->particleCount(), 5, 1);  // rate × lifetime at steady state
  p->Stop();
  // Unlike running out, an explicit Stop makes isStopped true at once, even with particles alive.
  EXPECT_TRUE(p->isStopped());
  EXPECT_GT(p->particleCount(), 0);  // stopping lets the living ones fade out
  Seconds(0.6);
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(EffectsTest, SimulationSpeedRunsTheClockFaster) {
  ParticleSystem* p = System("Fast", false, 1.f, 5.f);
  p->simulationSpeed = 2.f;
  p->Play();
  Seconds(0.6);  // 1.2 s of simulation: the one-second emission is over
  EXPECT_FALSE(p->isEmitting());
  // The 5 s lifetime outlasts the test, so this counts every particle emitted: 10 a second for one
  // second.
  EXPECT_NEAR(p->particleCount(), 10, 1);
}

TEST_F(EffectsTest, ClearPauseAndChildren) {
  ParticleSystem* flash = System("Flash", true, 1.f, 1.f);
  ParticleSystem* sparks = System("Sparks", true, 1.f, 1.f, &flash->transform());
  flash->Play();
  EXPECT_TRUE(sparks->isPlaying());  // Play reaches the children
  Seconds(0.5);
  // Clear removes the particles of parent and child but does not end emission.
  flash->Clear();
  EXPECT_EQ(flash->particleCount(), 0);
  EXPECT_EQ(sparks->particleCount(), 0);
  EXPECT_TRUE(flash->isEmitting());

  flash->Pause();
  // No particles appear in this half second: a paused system does not emit.
  Seconds(0.5);
  EXPECT_EQ(flash->particleCount(), 0);
  EXPECT_FALSE(flash->isPlaying());
  flash->Play();  // resumes
  Seconds(0.5);
  // Five, not ten: only the half second since resuming counts.
  EXPECT_NEAR(flash->particleCount(), 5, 1);

  flash->StopAndClear();
  EXPECT_TRUE(sparks->isStopped());
  EXPECT_EQ(sparks->particleCount(), 0);

  flash->maxParticles = 3;
  // Emit works on a stopped system too, and maxParticles cuts the ten down to three.
  flash->Emit(10);
  EXPECT_EQ(flash->particleCount(), 3);
}

TEST_F(EffectsTest, PlayOnAwakeStartsOnEnableAndDisablingClears) {
  engine::GameObject* o = Make("Smoke");
  o->SetActive(false);
  // playOnAwake is left alone here, so this also pins its default to on.
  auto* p = o->AddComponent<ParticleSystem>();
  o->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
  Seconds(0.5);
  o->SetActive(false);
  EXPECT_TRUE(p->isStopped());
  EXPECT_EQ(p->particleCount(), 0);
}

// Sparks: a burst that flies out along the emitter's forward axis, falls by gravity, and grows
// and fades over its life.
TEST_F(EffectsTest, ParticlesFlyFallAndChangeOverTheirLife) {
  ParticleSystem* p = System("Sparks", false, 1.f, 1.f);
  p->transform().SetPosition({1, 2, 3});
  p->transform().SetRotation(engine::Quat::Euler(0, 90, 0));  // forward is +x
  // With no steady rate, the burst is the only source and the counts can be exact.
  p->rateOverTime = 0;
  p->burstCount = 20;
  p->startSpeed = 4;
  // Zero angle and radius send all particles from one point in one direction, so each position
  // follows from its age alone.
  p->shapeAngle = 0;
  p->shapeRadius = 0;
  p->gravityModifier = 1;
  p->startSize = 0.1f;
  // The size factor runs from 1 to 3 over the life: at age 0.5 it is 2, giving 0.1 * 2 = 0.2.
  p->sizeOverLifetime = 3;
  p->colorOverLifetime = true;
  p->startColor = {1, 1, 0, 1};
  p->endColor = {0.2f, 0.2f, 0.2f, 0};
  p->Play();
  // The burst comes out within Play, before any time passes, so the particles still sit on the
  // emitter.
  ASSERT_EQ(p->particleCount(), 20);
  for (const engine::Particle& q : p->particles()) EXPECT_NEAR((q.position - engine::Vec3{1, 2, 3}).magnitude(), 0, 1e-5);
  Seconds(0.5);
  ASSERT_EQ(p->particleCount(), 20);
  for (const engine::Particle& q : p->particles()) {
    EXPECT_NEAR(q.position.x, 1 + 4 * q.age, 1e-3) << "flies at its speed along forward";
    EXPECT_NEAR(q.position.z, 3, 1e-3);
    EXPECT_NEAR(q.velocity.y, -9.81f * q.age, 1e-3) << "falls";
    // The drop is summed in steps and may differ from the exact formula, so 80% of it is enough:
    // at age 0.5, 0.98 of the full 1.23.
    EXPECT_LT(q.position.y, 2 - 0.5f * 9.81f * q.age * q.age * 0.8f);
    EXPECT_NEAR(p->SizeOf(q), 0.1f * (1 + 2 * q.age), 1e-4);
    const engine::Color c = p->ColorOf(q);
    // The lifetime is 1 s, so age is also the fraction of life used: blue goes from 0 to 0.2,
    // alpha from 1 to 0.
    EXPECT_NEAR(c.b, 0.2f * q.age, 1e-4);
    EXPECT_NEAR(c.a, 1 - q.age, 1e-4);
  }
  // Spread in a cone: every direction within its angle of forward, some well off it.
  p->StopAndClear();
  p->shapeAngle = 30;
  p->Play();
  float widest = 0;
  for (const engine::Particle& q : p->particles()) {
    // Forward is +x, so the x of the unit velocity is the cosine of the angle. The clamp keeps
    // rounding just past 1 from making acos return NaN.
    const float angle = std::acos(std::clamp(q.velocity.normalized().x, -1.f, 1.f)) * engine::math::kRad2Deg;
    EXPECT_LE(angle, 30.01f);
    widest = std::max(widest, angle);
  }
  // Without this, a cone whose particles all hugged the axis would pass too.
  EXPECT_GT(widest, 15);
}

TEST_F(EffectsTest, LightsAndParticlesAreDescribedForContent) {
  const auto* light = engine::TypeRegistry::Get().Find("Light");
  ASSERT_NE(light, nullptr);
  // Content refers to fields by these strings, so renaming one breaks authored files even though
  // the code still compiles.
  for (const char* f : {"type", "color", "intensity", "range"}) EXPECT_NE(light->FindField(f), nullptr) << f;
  const auto* ps = engine::TypeRegistry::Get().Find("ParticleSystem");
  ASSERT_NE(ps, nullptr);
  for (const char* f : {"loop", "playOnAwake", "startLifetime", "duration", "simulationSpeed", "startSpeed", "startSize",
                        "shapeAngle", "shapeRadius", "gravityModifier", "sizeOverLifetime", "colorOverLifetime", "endColor"})
    EXPECT_NE(ps->FindField(f), nullptr) << f;
  for (const char* op : {"Play", "Stop", "Clear"}) EXPECT_NE(ps->FindOperation(op), nullptr) << op;
}

}  // namespace
