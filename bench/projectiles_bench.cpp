// The Range under fire. 1,000 copies of the "Bullet" template in flight toward its walls,
// stepped by the game (one physics step a frame), beside the same number of bare ray casts a
// step over the same flights; and 200 bullet holes on its walls drawn off screen at 1280x720.
//
// Goal: the projectile step at most 1.2 times the bare rays (`ratio`).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/game_session.h"
#include "bench/offscreen_render.h"
#include "engine/physics.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "impacts/hit_effect.h"
#include "runtime/session/session.h"
#include "weapons/projectile.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kBullets = 1000;
constexpr int kHitEffects = 200;
constexpr double kStep = 0.02;  // the fixed step: one physics step a frame
constexpr long kWarmupFrames = 120;
constexpr float kForever = 1e9f;  // a lifetime no run reaches
constexpr int kHitMask = 1;       // what the Range's guns hit
constexpr auto kSolidOnly = engine::QueryTriggerInteraction::Ignore;
// The Range's walls: centres along x, 3.6 m wide, 3 m high, their faces at z = 10.
const float kWallCentres[] = {-6, -2, 2, 6, 10, 14};
constexpr float kWallFace = 10.f;

// One bullet's flight: from a point 30 to 150 m in front of the walls to a point on one of them,
// so each flight lasts 20 to 100 steps and ends on a wall.
struct Flight {
  Vec3 start;
  Vec3 direction;
};

std::vector<Flight> SpreadFlights() {
  std::mt19937 random(11);
  auto in = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  std::vector<Flight> flights;
  for (int i = 0; i < kBullets; ++i) {
    const Vec3 start{in(-7.4f, 15.4f), in(0.3f, 2.7f), kWallFace - in(30.f, 150.f)};
    const Vec3 target{kWallCentres[i % 6] + in(-1.6f, 1.6f), in(0.3f, 2.7f), kWallFace};
    flights.push_back({start, (target - start).normalized()});
  }
  return flights;
}

// The one call a step costs; callgrind collects only inside it (--toggle-collect='*OneFrame*').
[[gnu::noipa]] void OneFrame(runtime::Session& session) { session.Frame(); }
// The Range's frame before the bullets, apart for the same reason ('*SceneFrame*').
[[gnu::noipa]] void SceneFrame(runtime::Session& session) { session.Frame(); }

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The bare side: one ray per bullet a step over the stretch the projectile covers, back to the
// start on a hit, as the bullets are launched again. Returns the hits.
class BareRays {
 public:
  BareRays(const std::vector<Flight>& flights, float stretch) : flights_(flights), stretch_(stretch) {
    for (const Flight& f : flights) at_.push_back(f.start);
  }
  [[gnu::noinline]] int Step() {
    int hits = 0;
    engine::RaycastHit hit;
    for (size_t i = 0; i < flights_.size(); ++i) {
      const Vec3 stretch = flights_[i].direction * stretch_;
      if (engine::Physics::Raycast(at_[i], stretch, hit, stretch_ + 1e-3f, kHitMask, kSolidOnly)) {
        at_[i] = flights_[i].start;
        ++hits;
      } else {
        at_[i] = at_[i] + stretch;
      }
    }
    return hits;
  }

 private:
  const std::vector<Flight>& flights_;
  float stretch_;
  std::vector<Vec3> at_;
};

// The game side: copies of "Bullet" fired from a muzzle moved to each flight's start.
class Volley {
 public:
  Volley(runtime::World& world, const std::vector<Flight>& flights)
      : flights_(flights), muzzle_(world.CreateObject("BenchMuzzle")), bullets_(flights.size()) {
    launch_.projectileObject = {"Bullet"};
    launch_.projectileOuter = &muzzle_->transform();
    launch_.hitMask = kHitMask;
    for (size_t i = 0; i < flights.size(); ++i) Launch(i);
  }
  bool ok() const { return launched_ == static_cast<long>(flights_.size()); }
  // Fires again every bullet whose flight ended; returns how many.
  int Relaunch() {
    int ended = 0;
    for (size_t i = 0; i < bullets_.size(); ++i) {
      if (bullets_[i] && !bullets_[i]->hasHit()) continue;
      Launch(i);
      ++ended;
    }
    return ended;
  }

 private:
  void Launch(size_t i) {
    engine::Transform& muzzle = muzzle_->transform();
    const Vec3 start = flights_[i].start;
    muzzle.SetPosition(start);
    muzzle.SetRotation(engine::Quat::LookRotation(flights_[i].direction));
    weapons::Projectile* bullet = weapons::Projectile::SpawnFromWeapon(launch_);
    if (bullet) {
      bullet->lifetime = kForever;  // in flight until it hits
      ++launched_;
    }
    bullets_[i] = bullet;
  }

  const std::vector<Flight>& flights_;
  engine::GameObject* muzzle_;
  weapons::ProjectileLaunch launch_;
  std::vector<engine::Ref<weapons::Projectile>> bullets_;
  long launched_ = 0;
};

std::string LoadRange(bench::GameSession& game) { return game.Load("Range"); }

// Per step: `frame` (the Range's frame with the bullets in flight, one physics step) is the
// benchmark's time; `sceneFrame` the Range's frame without them, `projectileStep` the difference,
// `rawRays` the bare rays over the same flights, `ratio` projectileStep / rawRays; `hits` the
// flights that ended a step (fired again outside the timed part).
void BM_BulletsInFlight(benchmark::State& state) {
  bench::GameSession game(kStep);
  if (std::string why = LoadRange(game); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  runtime::Session& session = *game;
  // The marks a hit leaves are the other benchmark's; a thousand bullets would pile up thousands.
  weapons::Projectile::SetHitEffectSpawner(nullptr);
  session.RunFrames(kWarmupFrames);
  Clock::time_point begin = Clock::now();
  for (long i = 0; i < kWarmupFrames; ++i) SceneFrame(session);
  const double sceneFrame = Micros(Clock::now() - begin) / kWarmupFrames;

  const std::vector<Flight> flights = SpreadFlights();
  Volley volley(session.world(), flights);
  if (!volley.ok()) {
    state.SkipWithError("the Bullet template did not fire (run `outbreak check`)");
    return;
  }
  for (long i = 0; i < kWarmupFrames; ++i) {  // the flights spread out over their lengths
    session.Frame();
    volley.Relaunch();
  }
  long hits = 0;
  const float fixedStart = engine::Time::fixedTime();
  Clock::duration framed{};
  for (auto _ : state) {
    begin = Clock::now();
    OneFrame(session);
    framed += Clock::now() - begin;
    state.PauseTiming();
    hits += volley.Relaunch();
    state.ResumeTiming();
  }
  const long steps = static_cast<long>(state.iterations());
  // One physics step a frame, or the per-step figures below are not per step.
  state.counters["stepsPerFrame"] = (engine::Time::fixedTime() - fixedStart) / kStep / static_cast<double>(steps);

  BareRays rays(flights, weapons::Projectile().speed * static_cast<float>(kStep));
  for (long i = 0; i < kWarmupFrames; ++i) rays.Step();
  long rayHits = 0;
  begin = Clock::now();
  for (long i = 0; i < steps; ++i) rayHits += rays.Step();
  const double rawRays = Micros(Clock::now() - begin) / static_cast<double>(steps);
  weapons::Projectile::SetHitEffectSpawner(&impacts::HitEffect::SpawnHitEffect);

  const double projectileStep = Micros(framed) / static_cast<double>(steps) - sceneFrame;
  state.counters["sceneFrame"] = sceneFrame;
  state.counters["projectileStep"] = projectileStep;
  state.counters["rawRays"] = rawRays;
  state.counters["ratio"] = projectileStep / rawRays;
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(steps);
  state.counters["rayHits"] = static_cast<double>(rayHits) / static_cast<double>(steps);
  state.counters["bullets"] = kBullets;
}

// The bare rays alone as a benchmark of their own, 1,000 a step.
void BM_BulletRays(benchmark::State& state) {
  bench::GameSession game(kStep);
  if (std::string why = LoadRange(game); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  game->RunFrames(2);
  const std::vector<Flight> flights = SpreadFlights();
  BareRays rays(flights, weapons::Projectile().speed * static_cast<float>(kStep));
  for (long i = 0; i < kWarmupFrames; ++i) rays.Step();
  long hits = 0;
  for (auto _ : state) hits += rays.Step();
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Bullet holes on the five walls the player's camera sees, 40 a wall for 200 (0: the Range
// alone), made as a hit makes them (the hit effect's spawn on a ray hit) and kept past their
// lifetime while measured.
int SpawnHoles(int count) {
  int made = 0;
  engine::RaycastHit hit;
  for (int i = 0; i < count; ++i) {
    const int wall = i % 5, spot = i / 5;
    const Vec3 from{kWallCentres[wall] - 1.4f + static_cast<float>(spot % 8) * 0.4f,
                    0.4f + static_cast<float>(spot / 8) * 0.5f, 0};
    if (!engine::Physics::Raycast(from, Vec3::forward(), hit, 20.f, kHitMask, kSolidOnly)) continue;
    impacts::HitEffect::SpawnHitEffect({"BulletHitEffect"}, hit, true);
    ++made;
  }
  for (impacts::HitEffect* effect : engine::FindObjectsOfType<impacts::HitEffect>()) effect->lifetime = kForever;
  return made;
}

void BM_HitEffectsDrawn(benchmark::State& state) {
  bench::OffscreenRender out;
  if (!out.Open(state)) return;
  bench::GameSession game;
  if (std::string why = LoadRange(game); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  runtime::Session& session = *game;
  session.RunFrames(2);
  const int holes = SpawnHoles(static_cast<int>(state.range(0)));
  session.RunFrames(120);  // the impact particles burn out; the holes stay
  out.TimeFrames(state, session);
  state.counters["hitEffects"] = static_cast<double>(engine::FindObjectsOfType<impacts::HitEffect>().size());
  state.counters["spawned"] = holes;
  state.counters["sceneObjects"] = static_cast<double>(session.world().objectCount());
}

BENCHMARK(BM_BulletsInFlight)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_BulletRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitEffectsDrawn)->Arg(0)->Arg(kHitEffects)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
