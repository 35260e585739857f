#include "menus/options.h"

#include "engine/math.h"
#include "engine/platform.h"

namespace menus {

std::optional<Resolution> ResolutionFor(float sliderValue) {
  if (sliderValue == 0.f) return Resolution{800, 600};
  if (sliderValue == 1.f) return Resolution{1280, 720};
  if (sliderValue == 2.f) return Resolution{1600, 1900};  // the game has always offered 1900 here
  if (sliderValue == 3.f) return Resolution{1920, 1080};
  return std::nullopt;
}

void ApplyOptions(float sound, float graph, float resolution) {
  engine::AudioListener::SetVolume(sound);
  engine::QualitySettings::SetQualityLevel(engine::math::RoundHalfEvenToInt(graph + 1.f));
  if (auto r = ResolutionFor(resolution)) engine::Screen::SetResolution(r->width, r->height, true);
}

}  // namespace menus
