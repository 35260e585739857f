#include "story/typed_text.h"

namespace story {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one character.
size_t SequenceLength(std::string_view s, size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8) n = 4;
  else if (lead >= 0xE0) n = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0) n = 2;
  if (at + n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Length of the styling tag at `at`, or 0 when none starts there.
size_t TagLength(std::string_view s, size_t at) {
  if (s[at] != '<') return 0;
  const size_t close = s.find('>', at);
  if (close == std::string_view::npos) return 0;
  std::string_view body = s.substr(at + 1, close - at - 1);
  if (!body.empty() && body.front() == '/') body.remove_prefix(1);
  const bool plain = body == "b" || body == "i" || body == "color" || body == "size";
  const bool valued = (body.starts_with("color=") && body.size() > 6) || (body.starts_with("size=") && body.size() > 5);
  return plain || valued ? close - at + 1 : 0;
}

}  // namespace

std::vector<std::string> TypedSteps(std::string_view sentence, bool richText) {
  std::vector<std::string> steps;
  std::string pending;  // tags waiting for the character they go with
  size_t at = 0;
  while (at < sentence.size()) {
    if (const size_t tag = richText ? TagLength(sentence, at) : 0) {
      pending.append(sentence.substr(at, tag));
      at += tag;
      continue;
    }
    const size_t n = SequenceLength(sentence, at);
    // Tags go out with the character after them; at the end of the line, with the last one.
    pending.append(sentence.substr(at, n));
    steps.push_back(std::move(pending));
    pending.clear();
    at += n;
  }
  if (!pending.empty()) {
    if (steps.empty()) steps.push_back(std::move(pending));
    else steps.back() += pending;
  }
  return steps;
}

}  // namespace story
