#include "runtime/content/json_document.h"

#include <algorithm>
#include <iterator>

namespace runtime::content::detail {

namespace {

// ------------------------------------------------------------------ parsing with line numbers
//
// nlohmann's DOM keeps no positions, so the text is parsed through SAX events while the input
// iterator counts lines; each value's line is recorded against its address in the finished DOM.

struct LineCounter {
  int line = 1;
  int tokenLine = 1;  // line of the last character that was not white space
};

// Counts newlines as the parser reads. The line of the last non-blank character is the line of
// the token just scanned: a number's one character of look-ahead is blank or on the same line.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, LineCounter* counter) : p_(p), counter_(counter) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    char c = *p_;
    if (c == '\n') {
      ++counter_->line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      counter_->tokenLine = counter_->line;
    }
    ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
  bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  LineCounter* counter_;
};

// Builds the DOM like nlohmann's own SAX DOM parser, and records where each value stands.
class DomBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  DomBuilder(Document& doc, const LineCounter& counter, const std::string& text)
      : doc_(doc), counter_(counter), text_(text) {}

  bool null() { return Place(json(nullptr)) != nullptr; }
  bool boolean(bool v) { return Place(json(v)) != nullptr; }
  bool number_integer(number_integer_t v) { return Place(json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return Place(json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return Place(json(v)) != nullptr; }
  bool string(string_t& v) { return Place(json(std::move(v))) != nullptr; }
  bool binary(binary_t& v) { return Place(json::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) {
    if (TooDeep()) return false;
    stack_.push_back(Place(json(json::value_t::object)));
    return true;
  }
  bool key(string_t& k) {
    auto& object = *stack_.back()->get_ptr<json::object_t*>();
    auto [it, inserted] = object.emplace(std::move(k), nullptr);
    if (!inserted) {
      doc_.duplicateKeys.emplace_back(counter_.tokenLine, it->first);
      it->second = nullptr;
    }
    member_ = &it->second;
    doc_.lines.emplace_back(member_, counter_.tokenLine);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    if (TooDeep()) return false;
    stack_.push_back(Place(json(json::value_t::array)));
    arrayStarts_.push_back(elementLines_.size());
    return true;
  }
  bool end_array() {
    // Only now are the elements where they stay.
    auto& array = *stack_.back()->get_ptr<json::array_t*>();
    size_t start = arrayStarts_.back();
    arrayStarts_.pop_back();
    for (size_t i = 0; i < array.size(); ++i) doc_.lines.emplace_back(&array[i], elementLines_[start + i]);
    elementLines_.resize(start);
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 2, ..." reads better without the tag.
    if (size_t tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos) {
      what = what.substr(tag + 2);
    }
    doc_.error = "broken JSON: " + what;
    size_t end = std::min(position > 0 ? position - 1 : 0, text_.size());
    doc_.errorLine = 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(end), '\n'));
    return false;
  }

 private:
  bool TooDeep() {
    if (stack_.size() < kMaxDepth) return false;
    doc_.error = "broken JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels";
    doc_.errorLine = counter_.tokenLine;
    return true;
  }

  json* Place(json&& v) {
    if (stack_.empty()) {
      doc_.root = std::move(v);
      doc_.lines.emplace_back(&doc_.root, counter_.tokenLine);
      return &doc_.root;
    }
    json* top = stack_.back();
    if (top->is_array()) {
      auto& array = *top->get_ptr<json::array_t*>();
      array.push_back(std::move(v));
      elementLines_.push_back(counter_.tokenLine);
      return &array.back();
    }
    *member_ = std::move(v);
    return member_;
  }

  Document& doc_;
  const LineCounter& counter_;
  const std::string& text_;
  std::vector<json*> stack_;
  json* member_ = nullptr;
  std::vector<size_t> arrayStarts_;
  std::vector<int> elementLines_;
};

}  // namespace

std::unique_ptr<Document> Parse(const std::string& text) {
  auto doc = std::make_unique<Document>();
  // The JSON reader takes a NUL byte for the end of the text and would ignore what follows it.
  if (size_t nul = text.find('\0'); nul != std::string::npos) {
    doc->error = "a NUL byte (character 0): content files are text";
    doc->errorLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
    return doc;
  }
  doc->lines.reserve(text.size() / 16);
  LineCounter counter;
  DomBuilder builder(*doc, counter, text);
  CountingIterator first(text.data(), &counter);
  CountingIterator last(text.data() + text.size(), &counter);
  bool ok = json::sax_parse(first, last, &builder);
  if (!ok && doc->error.empty()) {
    doc->error = "broken JSON";
    doc->errorLine = counter.line;
  }
  return doc;
}

}  // namespace runtime::content::detail
