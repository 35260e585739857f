// A JSON file with the line of every value, so that each problem can name where it stands.
// Private to runtime/content.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace runtime::content::detail {

using json = nlohmann::json;

// Deeper files are refused: every walk over a file is recursive.
constexpr size_t kMaxDepth = 256;

struct Document {
  json root;
  std::vector<std::pair<const json*, int>> lines;
  bool sorted = false;
  std::string error;  // set when the text is not JSON
  int errorLine = 0;
  std::vector<std::pair<int, std::string>> duplicateKeys;

  // Line of a value (of its key, for an object member); 0 when unknown.
  int Line(const json* v) {
    if (v == nullptr) return 0;
    std::less<const json*> less;
    if (!sorted) {
      std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
      sorted = true;
    }
    auto it = std::upper_bound(lines.begin(), lines.end(), v, [&](const json* p, const auto& e) { return less(p, e.first); });
    if (it == lines.begin()) return 0;
    --it;
    return it->first == v ? it->second : 0;
  }
};


// Never throws: a text that is not JSON sets `error` and `errorLine`.
std::unique_ptr<Document> Parse(const std::string& text);

}  // namespace runtime::content::detail
