// Hit effects: the surface's entry, the decal's frame, its pose on the surface, and how long it
// stays and fades.
#include "impacts/hit_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio.h"
#include "engine/effects.h"
#include "engine/render.h"
#include "engine/time.h"
#include "impacts/impacts_types.h"
#include "weapons/weapons_types.h"
#include "../weapons/shot_fixture.h"

namespace {

using engine::Vec3;
using impacts::HitEffect;
using testing_shots::Put;

// A clip with nothing but a length, which is what decides how long an effect with sound lives.
std::shared_ptr<engine::AudioClip> Clip(float seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->length = seconds;
  return clip;
}

// Sets up a wall to be hit and templates for effects to be spawned from. Effects become children
// of the wall, which is how Last finds them.
class HitEffects : public testing_shots::ShotTest {
 protected:
  void SetUp() override {
    ShotTest::SetUp();
    engine::RegisterAudioTypes();
    engine::RegisterEffectsTypes();
    engine::RegisterRenderTypes();
    weapons::RegisterTypes();
    impacts::RegisterTypes();
    // Its particles live 0.5 s, the figure behind the expected lives in the test of effects
    // without a decal.
    templates.templates["Sparks"] = [](runtime::World& w, engine::GameObject& o) {
      Put<engine::ParticleSystem>(w, o)->startLifetime = 0.5f;
    };
    wall_ = Wall("Wall", 0);
  }
  // A decal template: a quad with a renderer, a generic entry and the given sheet.
  void Decal(const std::string& name, int framesX, int framesY, float lifetime,
             std::function<void(HitEffect&)> more = {}) {
    // Captures by value because the template runs later, at each spawn, when the arguments of
    // Decal are long gone.
    templates.templates[name] = [=](runtime::World& w, engine::GameObject& o) {
      auto* r = Put<engine::MeshRenderer>(w, o);
      r->mesh = "Quad";
      r->transparent = true;
      auto* e = Put<HitEffect>(w, o);
      e->framesX = framesX;
      e->framesY = framesY;
      e->lifetime = lifetime;
      e->generic.hitTexture = "holes_concrete";
      if (more) more(*e);
    };
  }
  // Fills in a hit on the wall by hand, without casting a ray, so point and normal can be chosen
  // freely. The default normal faces along negative z.
  engine::RaycastHit Hit(Vec3 point, Vec3 normal = {0, 0, -1}) {
    engine::RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.collider = wall_->GetComponent<engine::Collider>();
    hit.transform = &wall_->transform();
    return hit;
  }
  // The effect spawned last under the wall.
  HitEffect* Last() {
    // Children are listed in the order they were added, so the last entry is the newest. Null when
    // the wall carries no effect, which some tests expect.
    auto effects = wall_->GetComponentsInChildren<HitEffect>();
    return effects.empty() ? nullptr : effects.back();
  }
  engine::GameObject* wall_ = nullptr;
};

TEST_F(HitEffects, TheFirstEntryForTheSurfaceServesWithAllItsValuesElseTheGenericOne) {
  HitEffect effect;
  effect.generic.hitTexture = "generic";
  effect.generic.hitSound = Clip(1);
  EXPECT_EQ(effect.SurfaceFor(2).hitTexture, "generic");  // no entries at all
  HitEffect::SurfaceData metal, first, second;
  metal.index = 1;
  metal.hitTexture = "metal";  // and no sound: none plays, whatever the generic one has
  first.index = 2;
  first.hitTexture = "first";
  second.index = 2;
  second.hitTexture = "second";
  // The order matters: two entries share index 2, and the one listed first must win.
  effect.surfaces = {metal, first, second};
  EXPECT_EQ(effect.SurfaceFor(1).hitTexture, "metal");
  EXPECT_EQ(effect.SurfaceFor(1).hitSound, nullptr);
  EXPECT_EQ(effect.SurfaceFor(2).hitTexture, "first");
  EXPECT_EQ(effect.SurfaceFor(-1).hitTexture, "generic");
  EXPECT_EQ(effect.SurfaceFor(7).hitTexture, "generic");
}

TEST_F(HitEffects, ASpawnedEffectSitsJustOffTheSurfaceFacingOutAndStaysWithWhatWasHit) {
  Decal("Decal", 2, 2, 3.75f);
  // The upward normal is the awkward one: a rotation looking straight up has no unique roll about
  // the usual up axis, and a careless calculation yields values that are not numbers. Hence the
  // check for finite coordinates.
  for (Vec3 normal : {Vec3{0, 0, -1}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{1, 0, 0}}) {
    HitEffect::SpawnHitEffect({"Decal"}, Hit({1, 2, 0}, normal), true, -1);
    HitEffect* e = Last();
    ASSERT_NE(e, nullptr);
    Vec3 p = e->transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The mark sits 0.0003 off the surface along the normal, so on the upward one y is 2.0003. At
    // exactly the same depth, quad and wall would flicker against each other.
    EXPECT_NEAR(Distance(p, Vec3{1, 2, 0} + normal * 0.0003f), 0.f, 1e-5f);
    EXPECT_NEAR(Distance(e->transform().forward(), normal), 0.f, 1e-4f) << normal.x << normal.y << normal.z;
    EXPECT_EQ(e->transform().parent(), &wall_->transform());
    EXPECT_EQ(e->GetComponent<engine::MeshRenderer>()->texture, "holes_concrete");
  }
  // The wall moves: its marks go with it.
  wall_->transform().Translate({0, 5, 0});
  // The hit was at height 2 and the wall rose by 5.
  EXPECT_NEAR(Last()->transform().position().y, 7.f, 1e-4f);
  // Switched off (for a respawn, say): the marks are gone at once.
  engine::Ref<engine::GameObject> mark(&Last()->gameObject());
  wall_->SetActive(false);
  // The mark goes during the next step, after which the Ref tests false.
  Steps(1);
  EXPECT_FALSE(mark);
}

TEST_F(HitEffects, NothingIsSpawnedOnATriggerOrWithoutACollider_AMissingTemplateIsLogged) {
  Decal("Decal", 2, 2, 1);
  engine::RaycastHit none = Hit({0, 0, 0});
  none.collider = nullptr;
  HitEffect::SpawnHitEffect({"Decal"}, none, true);
  // The last argument makes the box a trigger, a volume that things pass through and that should
  // carry no marks.
  auto* volume = Box("Volume", {0, 0, -5}, {1, 1, 1}, true);
  engine::RaycastHit trigger = Hit({0, 0, -5});
  trigger.collider = volume->GetComponent<engine::Collider>();
  HitEffect::SpawnHitEffect({"Decal"}, trigger, true);
  EXPECT_EQ(Last(), nullptr);
  EXPECT_EQ(volume->transform().childCount(), 0);
  // The hit itself is good this time, so the empty template reference is the one reason left not
  // to spawn.
  HitEffect::SpawnHitEffect({}, Hit({0, 0, 0}), true);
  EXPECT_EQ(CountLines("ERROR: Decal Object is not setup!"), 1);
  EXPECT_EQ(Last(), nullptr);
}

// The frame is column c mod columns and row c div columns of a uniformly drawn c; a sheet of 0
// columns or rows counts them as 1 (it used to draw from an empty range and divide by zero).
TEST_F(HitEffects, TheDecalShowsOneFrameOfItsSheetEachEquallyLikely) {
  // The last two numbers are what the renderer should get: 0 and negative counts become 1, so -2
  // by 2 is treated as 1 by 2.
  struct Case {
    int framesX, framesY, columns, rows;
  } cases[] = {{4, 2, 4, 2}, {1, 1, 1, 1}, {0, 0, 1, 1}, {3, 0, 3, 1}, {-2, 2, 1, 2}};
  for (const Case& c : cases) {
    std::string name = "Sheet" + std::to_string(c.framesX) + "x" + std::to_string(c.framesY);
    Decal(name, c.framesX, c.framesY, 10);
    std::map<int, int> seen;
    const int shots = 400;
    for (int i = 0; i < shots; ++i) {
      HitEffect::SpawnHitEffect({name}, Hit({0, 0, 0}), true, -1);
      auto* r = Last()->GetComponent<engine::MeshRenderer>();
      EXPECT_EQ(r->sheetColumns, c.columns) << name;
      EXPECT_EQ(r->sheetRows, c.rows) << name;
      ++seen[r->frame];
      // Each mark is removed before the next shot, so marks do not pile up on the wall over 400
      // rounds.
      engine::Destroy(&Last()->gameObject());
      Steps(1);
    }
    int frames = c.columns * c.rows;
    ASSERT_EQ(static_cast<int>(seen.size()), frames) << name;
    for (auto [frame, count] : seen) {
      EXPECT_GE(frame, 0);
      EXPECT_LT(frame, frames);
      // Each frame must come up more than half as often as an even share. For the 4 by 2 sheet
      // that is 400 / 8 = 50 expected and more than 25 required, loose enough for chance but not
      // for a skewed draw.
      EXPECT_GT(count, shots / frames / 2) << name << " frame " << frame;
    }
  }
}

TEST_F(HitEffects, ADecalStaysItsLifetimeThenFadesOverAboutASecond) {
  for (float lifetime : {1.f, 0.f}) {
    std::string name = "Decal" + std::to_string(lifetime);
    Decal(name, 2, 2, lifetime);
    HitEffect::SpawnHitEffect({name}, Hit({0, 0, 0}), true, -1);
    HitEffect* e = Last();
    engine::Ref<engine::GameObject> mark(&e->gameObject());
    auto* r = e->GetComponent<engine::MeshRenderer>();
    // Rounded, not cut off, because the step is a float and the quotient may fall just under the
    // whole number.
    int frames = static_cast<int>(std::lround(lifetime / kStep));
    if (lifetime > 0) {
      // Two steps before the end of its lifetime the decal must still be fully opaque.
      Steps(frames - 2);
      EXPECT_FLOAT_EQ(r->color.a, 1.f);
      Steps(2);
    } else {
      EXPECT_LT(r->color.a, 1.f);  // the fade began in the frame of the hit
    }
    Steps(25);  // half a second into the fade
    ASSERT_TRUE(mark);
    EXPECT_NEAR(r->color.a, 0.5f, 0.07f) << lifetime;
    // 55 steps into the fade, a little over a second, the object itself must be gone and not
    // merely invisible.
    Steps(30);
    EXPECT_FALSE(mark) << lifetime;
  }
}

TEST_F(HitEffects, WithoutADecalTheQuadIsHiddenAndTheEffectLivesAsLongAsWhatItPlays) {
  // The effect lives as long as the longer of sound and particles: 2 s against 0.5 s gives 2, and
  // 0.2 s against 0.5 s gives 0.5. With neither it lives 3 s.
  struct Case {
    float sound;  // clip length; 0: no sound
    bool particle;
    float lives;
  } cases[] = {{2.f, true, 2.f}, {0.2f, true, 0.5f}, {0.f, true, 0.5f}, {0.3f, false, 0.3f}, {0.f, false, 3.f}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "Effect" + std::to_string(n++);
    // This function refers to the loop's c and runs at the spawn, so the spawn has to happen
    // within the same round.
    Decal(name, 2, 2, 3.f, [&](HitEffect& e) {
      if (c.sound > 0) e.generic.hitSound = Clip(c.sound);
      if (c.particle) e.generic.hitParticle = {"Sparks"};
    });
    // Slowed just for the moment of the hit, since the effect takes the particles' speed from the
    // time scale at that point. Back at 1, the steps below count in full against its life.
    engine::Time::SetTimeScale(0.5f);
    HitEffect::SpawnHitEffect({name}, Hit({0, 0, 0}), false, -1);
    engine::Time::SetTimeScale(1.f);
    HitEffect* e = Last();
    engine::Ref<engine::GameObject> mark(&e->gameObject());
    EXPECT_EQ(e->GetComponent<engine::MeshRenderer>()->color, (engine::Color{0, 0, 0, 0})) << name;
    EXPECT_FLOAT_EQ(e->lifetime, c.lives) << name;
    if (c.particle) {
      auto* sparks = e->gameObject().GetComponentInChildren<engine::ParticleSystem>();
      ASSERT_NE(sparks, nullptr) << name;
      // Looping particles would never come to an end, so the effect must switch looping off.
      EXPECT_FALSE(sparks->loop);
      EXPECT_FLOAT_EQ(sparks->simulationSpeed, 0.5f);  // the time scale at the hit
    }
    int frames = static_cast<int>(std::lround(c.lives / kStep));
    // Two steps of margin on either side: a life of 0.3 s is 15 steps, so the effect is there
    // after 13 and gone after 17.
    Steps(frames - 2);
    EXPECT_TRUE(mark) << name;
    Steps(4);
    EXPECT_FALSE(mark) << name;
  }
}

}  // namespace
