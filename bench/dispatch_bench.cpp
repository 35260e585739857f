// The dispatcher's per-frame tick over 10,000 participants of several types, against a bare
// loop of {function pointer, object} over the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "frame/game_manager.h"
#include "frame/update_optimizer.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace {

// Both benchmarks share the one world built by S(), so component state left by the first carries
// into the second. Each type keeps its arithmetic in a non-virtual Work(), reached through
// TickUpdate in one benchmark and through Call<T> in the other, so the work per participant
// matches and the route to it differs. Items are counted per participant, which makes the two
// rates directly comparable.
constexpr int kParticipants = 10000;

// Three kinds of participant with a little work each, as the controls' fade or the look-at pose.
struct Fader final : engine::Component, frame::UpdateOptimized<Fader> {
  float alpha = 0, target = 1;
  void OnEnable() override { AddUpdate(); }
  void TickUpdate() override { Work(); }
  // Closes a tenth of the remaining gap each tick: 0, 0.1, 0.19, and so on towards 1.
  void Work() { alpha += (target - alpha) * 0.1f; }
};
struct Mover final : engine::Component, frame::UpdateOptimized<Mover> {
  engine::Vec3 p, v{0.1f, 0, 0.2f};
  void OnEnable() override { AddUpdate(); }
  void TickUpdate() override { Work(); }
  void Work() { p += v * 0.016f; }
};
struct Looker final : engine::Component, frame::UpdateOptimized<Looker> {
  float yaw = 0, pitch = 0;
  void OnEnable() override { AddUpdate(); }
  void TickUpdate() override { Work(); }
  void Work() {
    yaw = engine::math::Repeat(yaw + 0.5f, 360.f);
    pitch *= 0.99f;
  }
};

struct Setup {
  runtime::World world;
  frame::GameManager* gm = nullptr;
  std::vector<engine::Component*> participants;
  Setup() {
    runtime::log::SetEcho(false);
    world.MakeCurrent();
    auto* o = world.CreateObject("GameManager");
    gm = o->AddComponent<frame::GameManager>();
    for (int i = 0; i < kParticipants; ++i) {
      auto* p = world.CreateObject("P");
      // Types alternate, so neighbouring entries call different code; 10,000 splits into 3334,
      // 3333 and 3333.
      switch (i % 3) {
        case 0: participants.push_back(p->AddComponent<Fader>()); break;
        case 1: participants.push_back(p->AddComponent<Mover>()); break;
        default: participants.push_back(p->AddComponent<Looker>()); break;
      }
    }
  }
};

Setup& S() {
  // Built on the first call, which both benchmarks make before their timed loop.
  static Setup s;
  return s;
}

void BM_DispatcherTick(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) {
    s.gm->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticipants);
}
BENCHMARK(BM_DispatcherTick);

template <class T>
void Call(void* p) {
  // Valid only if p was made from a T*, since a void* carries no base-class adjustment.
  static_cast<T*>(p)->Work();
}

void BM_RawFunctionPointerLoop(benchmark::State& state) {
  Setup& s = S();
  struct Entry {
    void (*fn)(void*);
    void* obj;
  };
  std::vector<Entry> entries;
  for (engine::Component* c : s.participants) {
    // The three types are final and unrelated, so exactly one cast succeeds per participant, and
    // the typed pointer is what Call<T> needs.
    if (auto* f = dynamic_cast<Fader*>(c)) entries.push_back({&Call<Fader>, f});
    if (auto* m = dynamic_cast<Mover*>(c)) entries.push_back({&Call<Mover>, m});
    if (auto* l = dynamic_cast<Looker*>(c)) entries.push_back({&Call<Looker>, l});
  }
  for (auto _ : state) {
    for (const Entry& e : entries) e.fn(e.obj);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticipants);
}
BENCHMARK(BM_RawFunctionPointerLoop);

}  // namespace
