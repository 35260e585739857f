// The in-game menu's options: master volume, graphics quality and screen resolution, applied
// from the stored slider values.
#pragma once

#include <optional>

namespace menus {

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

// The resolution slider's exact value picks one of four sizes; any other value picks none.
std::optional<Resolution> ResolutionFor(float sliderValue);

// Volume := sound; quality level := graph + 1 rounded half to even; full-screen resolution by
// the table above (unchanged for other values). An option without a value is left as it is: a
// player who never saved the options keeps the platform's volume, quality and screen.
void ApplyOptions(std::optional<float> sound, std::optional<float> graph, std::optional<float> resolution);

}  // namespace menus
