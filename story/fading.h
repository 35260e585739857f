// The full-screen fade overlay: it covers the picture, holds, then fades toward clear (the picture
// appears) or toward opaque (the picture goes dark). One fade runs at a time.
#pragma once

#include "engine/event_list.h"
#include "engine/fwd.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace story {

enum class FadingMode { FadeOut = 0, FadeIn = 1 };

class Fading : public engine::Component {
 public:
  // The cached fader; when none is cached (or it was destroyed), the first active one in the
  // scene, which is then cached.
  static Fading* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::CanvasGroup> Fader;
  bool FadeOutOnLoad = false;
  engine::EventList OnFadeEnd;

  void Awake() override;
  void Start() override;
  void Init();
  void DoFadingDo();
  // Stops the running fade, then: the overlay takes touches and starts opaque (FadeOut) or
  // clear (FadeIn), holds `wait` seconds of game time, and moves its opacity toward the other end
  // by `Speed` per second. A speed of 0 or less finishes the fade as soon as the hold ends.
  void DoFading(FadingMode Mode, float Speed, float wait);
  bool fading() const { return fading_; }

  static void Describe(engine::TypeBuilder<Fading>& t);

 private:
  engine::Routine FadingNumerator(FadingMode Mode, float Speed, float wait);
  bool fading_ = false;
};

}  // namespace story
