// Rich text in runs of one style, as the drawing needs it: <b>, <i>, <color=...> and <size=...>
// nest; a closing tag goes back to the style before its opening tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"

namespace runtime::ui {

struct TextRun {
  std::string text;
  engine::Color color;
  int fontSize = 24;  // layout units
  bool bold = false;
  bool italic = false;
};

// The text's runs in order; with richText off, the whole text in the label's own style. Runs
// may be empty of text only when the whole text is.
std::vector<TextRun> StyledRuns(const engine::Text& text);

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name ("red", "yellow", ...). False, and
// `out` untouched, for anything else.
bool ParseColor(std::string_view value, engine::Color& out);

}  // namespace runtime::ui
