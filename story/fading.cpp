/*
 * Drives the overlay's opacity with one named coroutine. DoFading stops the previous run, checks
 * for a Fader and starts FadingNumerator, which sets the starting opacity, waits, moves it each
 * frame and finally invokes OnFadeEnd. A run that is replaced, or whose overlay disappears, ends
 * without invoking that list.
 */
#include "story/fading.h"
#include "engine/registry.h"

#include <cmath>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "frame/managed_init.h"

namespace story {

namespace {
engine::Ref<Fading> gInstance;
constexpr const char* kRoutine = "FadingNumerator";
}  // namespace

Fading* Fading::Instance() {
  if (Fading* cached = gInstance.get()) return cached;
  gInstance = engine::FindObjectOfType<Fading>();
  return gInstance.get();
}

void Fading::Awake() {
  if (!gInstance) gInstance = this;
  frame::HandInitToGameManager(*this);
}

void Fading::Start() { frame::InitIfSelfManaged(*this); }

void Fading::Init() {
  if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1.f, 1.f);
}

// Clears the picture in about two seconds: one second of hold, then opacity from 1 to 0 at 1 per
// second.
void Fading::DoFadingDo() { DoFading(FadingMode::FadeOut, 1.f, 1.f); }

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
  StopCoroutine(kRoutine);
  // A stopped routine never reaches its own reset of the flag.
  fading_ = false;
  if (!Fader) {
    engine::Log::Error(engine::Log::Str("Fading '", name(), "' has no Fader to fade"));
    return;
  }
  StartCoroutine(kRoutine, FadingNumerator(Mode, Speed, wait));
}

engine::Routine Fading::FadingNumerator(FadingMode Mode, float Speed, float wait) {
  fading_ = true;
  engine::CanvasGroup* group = Fader.get();
  group->blocksRaycasts = true;
  group->alpha = Mode == FadingMode::FadeOut ? 1.f : 0.f;
  group->gameObject().SetActive(true);
  // A negative, infinite or NaN wait counts as no wait.
  co_await engine::Seconds(std::isfinite(wait) ? std::max(wait, 0.f) : 0.f);
  // The enum values double as end opacities: FadeOut ends at 0 and FadeIn at 1, so renumbering
  // them would break the fade.
  const float target = static_cast<float>(static_cast<int>(Mode));
  while (true) {
    group = Fader.get();
    if (!group) break;  // the overlay went away mid-fade
    // A fade that cannot move toward its end (speed 0 or less) would never end: it ends now.
    if (std::abs(group->alpha - target) < 1e-5f || !(Speed > 0.f)) {
      group->alpha = target;
      group->blocksRaycasts = false;
      fading_ = false;
      OnFadeEnd.Invoke();
      co_return;
    }
    group->alpha = engine::math::MoveTowards(group->alpha, target, Speed * engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
  fading_ = false;
}

void Fading::Describe(engine::TypeBuilder<Fading>& t) {
  OUTBREAK_FIELDS(t, InitFromGameManager, Fader, FadeOutOnLoad, OnFadeEnd)
      .Property("fading", &Fading::fading)
      .Op("DoFadingDo", &Fading::DoFadingDo);
}

}  // namespace story
