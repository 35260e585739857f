// Rich-text tags as Text shows them. A tag that is not one of ours, or whose value is malformed,
// stays in the text: that is how it would be drawn.
#include <cctype>
#include <string>
#include <string_view>

#include "engine/ui.h"

namespace engine {

namespace {

bool IsHex(std::string_view s) {
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsColorValue(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    std::string_view digits = v.substr(1);
    size_t n = digits.size();
    return (n == 3 || n == 4 || n == 6 || n == 8) && IsHex(digits);
  }
  if (v.empty()) return false;
  for (char c : v) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsSizeValue(std::string_view v) {
  if (v.empty() || v.size() > 6) return false;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The tag between '<' and '>' is one of ours.
bool IsStyleTag(std::string_view tag) {
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" || tag == "/size") return true;
  if (tag.starts_with("color=")) return IsColorValue(tag.substr(6));
  if (tag.starts_with("size=")) return IsSizeValue(tag.substr(5));
  return false;
}

}  // namespace

std::string Text::plainText() const {
  if (!richText) return text;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string::npos &&
          IsStyleTag(std::string_view(text).substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace engine
