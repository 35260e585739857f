// Rich-text tags as Text shows them. A tag that is not one of ours, or whose value is malformed,
// stays in the text: that is how it would be drawn.
#include "runtime/ui/rich_text.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/ui.h"

namespace engine {

namespace {

// True for an empty string, so callers have to check the length themselves.
bool IsHex(std::string_view s) {
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Checks the form only, not whether the name is known: "color=foo" counts as a tag and vanishes
// from the text, though it changes no colour.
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
  // Six digits at most, so the largest value is 999999 and std::stoi in StyledRuns can't overflow.
  if (v.empty() || v.size() > 6) return false;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The tag between '<' and '>' is one of ours.
bool IsStyleTag(std::string_view tag) {
  // The comparison is exact and case-sensitive: "<B>" is not a tag and is shown as typed.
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
      // When the stretch up to the next '>' is no tag, only the '<' is copied and the scan goes on
      // right after it, so a later tag is still found: "1 < 2 <b>x</b>" becomes "1 < 2 x".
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

namespace runtime::ui {

namespace {

struct NamedColor {
  const char* name;
  engine::Color color;
};

// Names have to be in lower case here, since ParseColor lowers its input before comparing.
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},          {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},           {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},         {"cyan", {0, 1, 1, 1}},           {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.65f, 0, 1}},     {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.65f, 0.16f, 0.16f, 1}},
    {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"maroon", {0.5f, 0, 0, 1}}, {"navy", {0, 0, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},    {"teal", {0, 0.5f, 0.5f, 1}},
};

// Gives -1 for anything but a hex digit; ParseColor runs IsHex first, so that value never enters
// its sums.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

bool ParseColor(std::string_view v, engine::Color& out) {
  if (!v.empty() && v[0] == '#') {
    std::string_view d = v.substr(1);
    if (!engine::IsHex(d)) return false;
    // Alpha starts at 1 and stays there for the forms without an alpha part.
    float c[4] = {1, 1, 1, 1};
    if (d.size() == 3 || d.size() == 4) {
      // Times 17 doubles the digit, as the short form means: 8 becomes 0x88, which is 136, or
      // about 0.53.
      for (size_t i = 0; i < d.size(); ++i) c[i] = HexDigit(d[i]) * 17 / 255.f;
    } else if (d.size() == 6 || d.size() == 8) {
      // Two digits per channel: "80" is 8 * 16 + 0 = 128, or about 0.50.
      for (size_t i = 0; i < d.size() / 2; ++i) c[i] = (HexDigit(d[2 * i]) * 16 + HexDigit(d[2 * i + 1])) / 255.f;
    } else {
      return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  std::string lower;
  for (char ch : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const NamedColor& n : kNamedColors) {
    if (lower == n.name) {
      out = n.color;
      return true;
    }
  }
  return false;
}

// Splits the label at its tags by the same rules as plainText, so the runs joined together give
// that same string. "<b>ab<i>cd</i></b>" yields "ab" in bold and "cd" in bold italic.
std::vector<TextRun> StyledRuns(const engine::Text& label) {
  const TextRun base{"", label.color, label.fontSize, false, false};
  if (!label.richText) return {TextRun{label.text, base.color, base.fontSize}};
  // The bottom entry is the label's own style and is never popped, so back() is valid even after
  // surplus closing tags. Bold and italic need only a nesting count, held at zero or above for the
  // same reason.
  std::vector<engine::Color> colors{label.color};
  std::vector<int> sizes{label.fontSize};
  int bold = 0, italic = 0;
  std::vector<TextRun> runs;
  TextRun current = base;
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current = TextRun{"", colors.back(), sizes.back(), bold > 0, italic > 0};
  };
  const std::string& text = label.text;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      std::string_view tag =
          close == std::string::npos ? std::string_view{} : std::string_view(text).substr(i + 1, close - i - 1);
      if (close != std::string::npos && engine::IsStyleTag(tag)) {
        // Must come before the tag changes any state: the text gathered so far belongs to the old
        // style.
        flush();
        if (tag == "b") ++bold;
        else if (tag == "/b") bold = std::max(0, bold - 1);
        else if (tag == "i") ++italic;
        else if (tag == "/i") italic = std::max(0, italic - 1);
        else if (tag == "/color") { if (colors.size() > 1) colors.pop_back(); }
        else if (tag == "/size") { if (sizes.size() > 1) sizes.pop_back(); }
        else if (tag.starts_with("color=")) {
          // Starts from the current colour, which already carries the label's alpha; only a newly
          // parsed one is multiplied, so nested tags don't fade twice.
          engine::Color c = colors.back();
          // An unknown name keeps the colour it had; a known one is faded as the label is.
          if (ParseColor(tag.substr(6), c)) c.a *= label.color.a;
          // Pushed even for an unknown name, so that its closing tag removes this entry and not
          // the enclosing colour.
          colors.push_back(c);
        } else if (tag.starts_with("size=")) {
          sizes.push_back(std::stoi(std::string(tag.substr(5))));
        }
        current = TextRun{"", colors.back(), sizes.back(), bold > 0, italic > 0};
        i = close + 1;
        continue;
      }
    }
    current.text += text[i++];
  }
  flush();
  // An empty label, or one made only of tags, still gives one run in the label's style, so callers
  // can count on at least one.
  if (runs.empty()) runs.push_back(base);
  return runs;
}

}  // namespace runtime::ui
