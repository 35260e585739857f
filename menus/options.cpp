/*
 * Turns slider values into engine settings. The three options are handled independently, so a
 * missing or unusable one does not hold back the others, and a closing log line reads volume and
 * quality back from the engine.
 */
#include "menus/options.h"

#include <cmath>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/platform.h"

namespace menus {

// The comparisons are exact: 1 picks 1280x720, while 1.5 or a NaN matches nothing and yields no
// size.
std::optional<Resolution> ResolutionFor(float sliderValue) {
  if (sliderValue == 0.f) return Resolution{800, 600};
  if (sliderValue == 1.f) return Resolution{1280, 720};
  if (sliderValue == 2.f) return Resolution{1600, 1900};  // the game has always offered 1900 here
  if (sliderValue == 3.f) return Resolution{1920, 1080};
  return std::nullopt;
}

void ApplyOptions(std::optional<float> sound, std::optional<float> graph, std::optional<float> resolution) {
  if (sound) engine::AudioListener::SetVolume(*sound);
  // NaN and infinity have no meaningful level, so they are turned away before the clamp and the
  // rounding.
  if (graph && !std::isfinite(*graph)) {
    engine::Log::Warning(engine::Log::Str("Options: stored \"SliderGraph\" is ", *graph, "; quality level unchanged"));
  } else if (graph) {
    // Clamped to the levels first: a huge stored value must not reach the integer conversion.
    const float levels = static_cast<float>(engine::QualitySettings::levelCount());
    // The lower bound of -1 becomes level 0 after the + 1. Halves go to the even level: 0.5 gives
    // 1.5 and so 2, and 1.5 gives 2.5 and also 2.
    const float slider = engine::math::Clamp(*graph, -1.f, levels - 1.f);
    engine::QualitySettings::SetQualityLevel(engine::math::RoundHalfEvenToInt(slider + 1.f));
  }
  const std::optional<Resolution> size = resolution ? ResolutionFor(*resolution) : std::nullopt;
  if (size) engine::Screen::SetResolution(size->width, size->height, true);
  engine::Log::Info(engine::Log::Str("Options applied: volume ", engine::AudioListener::volume(), ", quality level ",
                                     engine::QualitySettings::GetQualityLevel(), ", resolution ",
                                     size ? engine::Log::Str(size->width, "x", size->height) : "unchanged"));
}

}  // namespace menus
