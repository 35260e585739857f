// What the window shows while a stand-in advert is on screen: a full-screen panel over the whole
// scene with "Advert", a countdown and, for interstitials, a Close button. It is made of ordinary
// widgets, so it draws (on screen and in off-screen pictures), takes every touch and lays out on
// any screen shape like the rest of the interface; scenarios find it at /AdvertPanel.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace runtime {
class World;
}

namespace runtime::ads {

inline constexpr const char* kAdvertPanelName = "AdvertPanel";

class AdvertPanel {
 public:
  // Puts the panel over the current world's scene. `close` (none: no Close button) is what the
  // Close button does.
  void Show(std::function<void()> close);
  // Once a frame while the advert shows: the countdown, and the panel made again when a scene
  // change took it away.
  void Refresh(double secondsLeft);
  void Hide();

 private:
  void Build();

  std::function<void()> close_;
  std::string countdown_;
  World* world_ = nullptr;  // the world the panel lives in; alive while root_ is
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> countdownText_;
};

}  // namespace runtime::ads
