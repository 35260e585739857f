// Splits a line into what a typewriter adds each frame: one character (a whole UTF-8 sequence,
// never part of one) per step, with rich-text tags joined to the character they style, so that
// no tag is ever shown half typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace story {

// Steps of `sentence`; their concatenation is the sentence. Tags (<b>, <i>, <color=...>,
// <size=...> and their closing tags) count only when `richText` is on. A line with no visible
// character but tags is one step; an empty line has none.
std::vector<std::string> TypedSteps(std::string_view sentence, bool richText);

}  // namespace story
