// Reads scene, template and asset files into the world, checking every value against the type
// registry. Every problem is reported (the load goes on after one) with the file, the line, the
// object path and the field.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/event_list.h"
#include "engine/registry.h"
#include "runtime/content/activation_loops.h"
#include "runtime/content/library.h"

namespace runtime::content::detail {

namespace {

using json = nlohmann::json;
using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::Transform;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

// Deeper files are refused: every walk below is recursive.
constexpr size_t kMaxDepth = 256;
// A list longer than this is a broken or hostile file, not content.
constexpr size_t kMaxListSize = 1'000'000;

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

// ------------------------------------------------------------------ messages

std::string Found(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Expected(const std::string& what, const json& v) { return "expected " + what + ", found " + Found(v); }

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// " (did you mean 'openSpeed'?)" when one of the names is close to what was written.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names) {
  if (wrong.size() > 64) return "";
  size_t limit = std::max<size_t>(1, wrong.size() / 3);
  const std::string* best = nullptr;
  size_t bestDistance = limit + 1;
  for (const auto& n : names) {
    if (n.size() > wrong.size() + limit || n.size() + limit < wrong.size()) continue;
    size_t d = EditDistance(wrong, n);
    if (d < bestDistance) {
      best = &n;
      bestDistance = d;
    }
  }
  return best ? " (did you mean '" + *best + "'?)" : "";
}

std::vector<std::string> TypeNames(TypeInfo::Kind kind) {
  std::vector<std::string> out;
  for (const TypeInfo* t : TypeRegistry::Get().All()) {
    if (t->kind == kind) out.push_back(t->name);
  }
  return out;
}

std::vector<std::string> FieldNames(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const FieldInfo* f : t.AllFields()) {
    if (!f->working) out.push_back(f->name);
  }
  return out;
}

// Why content cannot set `key` of `t` (f is what FindField gave), or nothing when it can.
std::string FieldProblem(const TypeInfo& t, const std::string& key, const FieldInfo* f) {
  if (!f) return "unknown field '" + key + "' of " + t.name + Suggest(key, FieldNames(t));
  if (f->working) return "field '" + key + "' of " + t.name + " is working state that the game sets; content cannot set it";
  return {};
}

std::vector<std::string> OperationNames(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const TypeInfo* b = &t; b; b = b->base) {
    for (const auto& op : b->operations) out.push_back(op.name);
  }
  return out;
}

const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string Index(size_t i) {
  std::string s = "[";
  s += std::to_string(i);
  s += ']';
  return s;
}

// ------------------------------------------------------------------ numbers and shapes

bool ReadInt(const json& v, int& out, std::string& error) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) {
      error = "the number " + v.dump() + " is too large for an integer";
      return false;
    }
    out = static_cast<int>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto s = v.get<std::int64_t>();
    if (s < INT_MIN || s > INT_MAX) {
      error = "the number " + v.dump() + " is out of range for an integer";
      return false;
    }
    out = static_cast<int>(s);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (std::floor(d) != d) {
      error = "expected an integer, found " + v.dump();
      return false;
    }
    if (d < INT_MIN || d > INT_MAX) {
      error = "the number " + v.dump() + " is out of range for an integer";
      return false;
    }
    out = static_cast<int>(d);
    return true;
  }
  error = Expected("an integer", v);
  return false;
}

bool ReadFloat(const json& v, float& out, std::string& error) {
  if (!v.is_number()) {
    error = Expected("a number", v);
    return false;
  }
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    error = "the number " + v.dump() + " is too large";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// [x, y] / [x, y, z]: exactly n numbers.
bool ReadNumbers(const json& v, size_t n, float* out, const std::string& shape, std::string& error) {
  if (!v.is_array()) {
    error = Expected(shape, v);
    return false;
  }
  if (v.size() != n) {
    error = "expected " + shape + ", found a list of " + std::to_string(v.size());
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    std::string e;
    if (!ReadFloat(v[i], out[i], e)) {
      error = "expected " + shape + ": " + Index(i) + " " + e;
      return false;
    }
  }
  return true;
}

bool ReadVec3(const json& v, engine::Vec3& out, std::string& error) {
  float f[3];
  if (!ReadNumbers(v, 3, f, "[x, y, z]", error)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const json& v, engine::Color& out, std::string& error) {
  const std::string shape = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s.substr(0, 16) + "\"";
      return false;
    }
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) {
        error = "'" + s + "' is not a colour: use hexadecimal digits";
        return false;
      }
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (!v.is_array()) {
    error = Expected(shape, v);
    return false;
  }
  if (v.size() != 3 && v.size() != 4) {
    error = "expected " + shape + ", found a list of " + std::to_string(v.size());
    return false;
  }
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    std::string e;
    if (!ReadFloat(v[i], c[i], e)) {
      error = "expected " + shape + ": " + Index(i) + " " + e;
      return false;
    }
    if (c[i] < 0.f || c[i] > 1.f) {
      error = "colour components go from 0 to 1; " + Index(i) + " is " + v[i].dump();
      return false;
    }
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// A name of an object: text without the path separators.
bool CheckName(const json& v, std::string& name, std::string& error) {
  if (!v.is_string()) {
    error = Expected("a name", v);
    return false;
  }
  name = v.get<std::string>();
  if (name.empty()) {
    error = "the name is empty";
    return false;
  }
  if (name.find_first_of("/:") != std::string::npos) {
    error = "the name '" + name + "' contains '/' or ':', which separate paths";
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ one file

enum class FileKind { Scene, Template, Asset };

// A reference, resolved once every object of the file exists.
struct Deferred {
  const TypeDesc* desc;
  void* address;
  const json* node;
  std::string objectPath;
  std::string field;
};

const std::vector<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                              "rotation", "scale", "components", "children", "template"};
const std::vector<std::string> kPlacementKeys = {"template", "name",  "tag",   "layer",
                                                 "active",   "position", "rotation", "scale"};

class FileLoader {
 public:
  FileLoader(Library& lib, std::string file, Document& doc, World* world, FileKind kind, std::string name)
      : lib_(lib), file_(std::move(file)), doc_(doc), world_(world), kind_(kind), name_(std::move(name)) {}

  int reported() const { return reported_; }

  void Report(const json* node, const std::string& objectPath, const std::string& field, std::string message) {
    ++reported_;
    lib_.Report({file_, doc_.Line(node), objectPath, field, std::move(message)});
  }

  // The parse itself: false when the text is not JSON.
  bool ReportParse() {
    if (!doc_.error.empty()) {
      ++reported_;
      lib_.Report({file_, doc_.errorLine, "", "", doc_.error});
      return false;
    }
    for (const auto& [line, key] : doc_.duplicateKeys) {
      ++reported_;
      lib_.Report({file_, line, "", "", "the key '" + key + "' appears twice in one object"});
    }
    return true;
  }

  void CheckKeys(const json& object, const std::vector<std::string>& allowed, const std::string& objectPath,
                 const std::string& field, const std::string& what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      Report(&it.value(), objectPath, field, "unknown key '" + it.key() + "'" + what + Suggest(it.key(), allowed));
    }
  }

  GameObject* BuildObject(const json& j, Transform* parent, const std::string& parentPath, size_t index, bool isRoot);
  void Resolve();
  // For the checker: warns (the scene still loads) about enable and disable lists that would
  // switch an object on and off without end.
  void WarnActivationLoops() {
    auto pathOf = [](const GameObject* o) {
      std::string path;
      for (const Transform* t = &o->transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
      return path;
    };
    for (const ActivationLoop& loop : FindActivationLoops(roots)) {
      auto line = objectLines_.find(loop.object);
      lib_.Report({file_, line == objectLines_.end() ? 0 : line->second, pathOf(loop.object), loop.field,
                   std::string(loop.active ? "shows '" : "hides '") + pathOf(loop.target) +
                       "', and the enable and disable events this sets off switch it back again without end; the "
                       "game makes such a change after the events that asked for it and ignores the change back",
                   true});
    }
  }

  std::vector<GameObject*> roots;

  void ReadFields(const TypeInfo& type, void* owner, const json& fields, const std::string& objectPath,
                  const std::string& label);

 private:
  GameObject* BuildPlacement(const json& j, const json& templateNode, Transform* parent, const std::string& parentPath,
                             const std::string& fallback, bool isRoot);
  void ApplyObjectKey(GameObject* o, const std::string& key, const json& v, const std::string& path);
  void BuildComponent(GameObject& o, const json& j, const std::string& path);
  void ReadValue(const TypeDesc& d, void* address, const json& v, const std::string& path, const std::string& field);

  GameObject* FindPath(const std::string& text, std::string& error);
  const std::vector<GameObject*>& Named(GameObject* parent, std::string_view name, std::vector<GameObject*>& scratch);
  void ResolveObject(const Deferred& d);
  void ResolveComponent(const Deferred& d);
  void ResolveEvents(const Deferred& d);
  bool ReadArgument(engine::ArgKind kind, const json* arg, const std::string& operation, engine::Value& out,
                    const std::string& path, const std::string& field, const json& call);

  Library& lib_;
  std::string file_;
  Document& doc_;
  World* world_;
  FileKind kind_;
  std::string name_;  // of the template or asset
  int reported_ = 0;
  std::vector<Deferred> deferred_;
  std::unordered_map<const GameObject*, int> objectLines_;
  // For parents with many children: name -> children, made on first use.
  std::unordered_map<const GameObject*, std::unordered_map<std::string_view, std::vector<GameObject*>>> named_;
};

GameObject* FileLoader::BuildObject(const json& j, Transform* parent, const std::string& parentPath, size_t index,
                                    bool isRoot) {
  std::string fallback = parentPath + "/" + Index(index);
  if (!j.is_object()) {
    Report(&j, fallback, "", Expected("an object {\"name\": ...}", j));
    return nullptr;
  }
  if (const json* t = Member(j, "template")) return BuildPlacement(j, *t, parent, parentPath, fallback, isRoot);

  std::string name;
  bool named = false;
  if (const json* n = Member(j, "name")) {
    std::string error;
    named = CheckName(*n, name, error);
    if (!named) Report(n, fallback, "name", error);
  } else if (kind_ == FileKind::Template && isRoot) {
    name = name_;
    named = true;
  } else {
    Report(&j, fallback, "", "an object needs a \"name\"");
  }
  std::string path = named ? parentPath + "/" + name : fallback;
  // An unnamed object is still built, so that the rest of it is checked; no path reaches it.
  GameObject* o = kind_ == FileKind::Template ? world_->CreateTemplateObject(named ? name : "", parent)
                                               : world_->CreateObject(named ? name : "", parent);
  objectLines_[o] = doc_.Line(&j);

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" || key == "components" || key == "children") continue;
    ApplyObjectKey(o, key, it.value(), path);
  }
  if (const json* comps = Member(j, "components")) {
    if (!comps->is_array()) {
      Report(comps, path, "components", Expected("a list of components", *comps));
    } else {
      for (const json& c : *comps) BuildComponent(*o, c, path);
    }
  }
  if (const json* children = Member(j, "children")) {
    if (!children->is_array()) {
      Report(children, path, "children", Expected("a list of objects", *children));
    } else {
      for (size_t i = 0; i < children->size(); ++i) BuildObject((*children)[i], &o->transform(), path, i, false);
    }
  }
  return o;
}

GameObject* FileLoader::BuildPlacement(const json& j, const json& templateNode, Transform* parent,
                                       const std::string& parentPath, const std::string& fallback, bool isRoot) {
  std::string templateName;
  bool known = false;
  if (!templateNode.is_string() || templateNode.get_ref<const std::string&>().empty()) {
    Report(&templateNode, fallback, "template", Expected("a template name", templateNode));
  } else {
    templateName = templateNode.get<std::string>();
    known = true;
  }
  std::string name = templateName;
  bool named = known;
  if (const json* n = Member(j, "name")) {
    std::string error;
    named = CheckName(*n, name, error);
    if (!named) Report(n, fallback, "name", error);
  }
  std::string path = named ? parentPath + "/" + name : fallback;
  if (kind_ == FileKind::Template && isRoot) {
    Report(&templateNode, path, "template", "a template's root object cannot be a copy of another template");
    return nullptr;
  }

  GameObject* copy = nullptr;
  if (known) {
    if (!lib_.templates.count(templateName)) {
      Report(&templateNode, path, "template",
             "unknown template '" + templateName + "'" + Suggest(templateName, [&] {
               std::vector<std::string> names;
               for (const auto& [n, s] : lib_.templates) names.push_back(n);
               return names;
             }()));
    } else if (lib_.failedTemplates.count(templateName) ||
               !(copy = world_->InstantiateTemplate(templateName, parent))) {
      Report(&templateNode, path, "template", "template '" + templateName + "' has problems (reported for its file)");
    }
  }
  if (copy) {
    // Placed copies keep the template's name, not "(Clone)": content paths name them.
    copy->SetName(named ? name : "");
    objectLines_[copy] = doc_.Line(&j);
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "template" || key == "name") continue;
    if (std::find(kPlacementKeys.begin(), kPlacementKeys.end(), key) == kPlacementKeys.end()) {
      Report(&it.value(), path, "",
             "unknown key '" + key + "' for a copy of a template (it takes name, tag, layer, active, position, "
             "rotation and scale)");
      continue;
    }
    ApplyObjectKey(copy, key, it.value(), path);
  }
  return copy;
}

// tag, layer, active, position, rotation, scale; `o` may be none (then only the value is checked).
void FileLoader::ApplyObjectKey(GameObject* o, const std::string& key, const json& v, const std::string& path) {
  std::string error;
  if (key == "tag") {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Report(&v, path, key, Expected("a tag name", v));
    } else if (o) {
      o->SetTag(v.get<std::string>());
    }
  } else if (key == "layer") {
    int layer = 0;
    if (!ReadInt(v, layer, error)) {
      Report(&v, path, key, error);
    } else if (layer < 0 || layer > 31) {
      Report(&v, path, key, "layer " + std::to_string(layer) + " is outside 0..31");
    } else if (o) {
      o->SetLayer(layer);
    }
  } else if (key == "active") {
    if (!v.is_boolean()) {
      Report(&v, path, key, Expected("true or false", v));
    } else if (o) {
      world_->SetActive(*o, v.get<bool>());
    }
  } else if (key == "position" || key == "rotation" || key == "scale") {
    engine::Vec3 value;
    if (!ReadVec3(v, value, error)) {
      Report(&v, path, key, error);
    } else if (o) {
      Transform& t = o->transform();
      if (key == "position") t.SetLocalPosition(value);
      if (key == "rotation") t.SetLocalEulerAngles(value);
      if (key == "scale") t.SetLocalScale(value);
    }
  } else {
    Report(&v, path, "", "unknown key '" + key + "'" + Suggest(key, kObjectKeys));
  }
}

void FileLoader::BuildComponent(GameObject& o, const json& j, const std::string& path) {
  if (!j.is_object()) {
    Report(&j, path, "components", Expected("a component {\"type\": ...}", j));
    return;
  }
  CheckKeys(j, {"type", "enabled", "fields"}, path, "", " of a component");
  const json* typeNode = Member(j, "type");
  if (!typeNode) {
    Report(&j, path, "components", "a component needs a \"type\"");
    return;
  }
  if (!typeNode->is_string()) {
    Report(typeNode, path, "type", Expected("a type name", *typeNode));
    return;
  }
  const std::string& typeName = typeNode->get_ref<const std::string&>();
  const TypeInfo* info = TypeRegistry::Get().Find(typeName);
  if (typeName == "Transform") {
    Report(typeNode, path, "Transform",
           "every object has a Transform already: set \"position\", \"rotation\" and \"scale\" on the object");
    return;
  }
  if (!info) {
    Report(typeNode, path, "", "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
    return;
  }
  if (info->kind != TypeInfo::Kind::Component) {
    Report(typeNode, path, "", "'" + typeName + "' is not a component type");
    return;
  }
  if (!info->makeComponent) {
    Report(typeNode, path, typeName, "content cannot make a " + typeName + " (it has no default constructor)");
    return;
  }
  std::shared_ptr<Component> c = info->makeComponent();
  Component* added = world_->AddComponent(o, c, info->hooks);
  if (const json* e = Member(j, "enabled")) {
    if (!e->is_boolean()) {
      Report(e, path, typeName + ".enabled", Expected("true or false", *e));
    } else if (added) {
      world_->SetEnabled(*added, e->get<bool>());
    }
  }
  if (const json* fields = Member(j, "fields")) {
    ReadFields(*info, static_cast<void*>(c.get()), *fields, path, typeName);
  }
}

void FileLoader::ReadFields(const TypeInfo& type, void* owner, const json& fields, const std::string& objectPath,
                            const std::string& label) {
  if (!fields.is_object()) {
    Report(&fields, objectPath, label, Expected("the fields of " + type.name + " {\"name\": value, ...}", fields));
    return;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (std::string problem = FieldProblem(type, it.key(), f); !problem.empty()) {
      Report(&it.value(), objectPath, label + "." + it.key(), problem);
      continue;
    }
    ReadValue(*f->desc, f->address(owner), it.value(), objectPath, label + "." + it.key());
  }
}

void FileLoader::ReadValue(const TypeDesc& d, void* address, const json& v, const std::string& path,
                           const std::string& field) {
  auto& registry = TypeRegistry::Get();
  std::string error;
  switch (d.kind) {
    case ValueKind::Bool:
      if (!v.is_boolean()) return Report(&v, path, field, Expected("true or false", v));
      *static_cast<bool*>(address) = v.get<bool>();
      return;
    case ValueKind::Int: {
      int value = 0;
      if (!ReadInt(v, value, error)) return Report(&v, path, field, error);
      *static_cast<int*>(address) = value;
      return;
    }
    case ValueKind::Float: {
      float value = 0;
      if (!ReadFloat(v, value, error)) return Report(&v, path, field, error);
      *static_cast<float*>(address) = value;
      return;
    }
    case ValueKind::String:
      if (!v.is_string()) return Report(&v, path, field, Expected("a string", v));
      *static_cast<std::string*>(address) = v.get<std::string>();
      return;
    case ValueKind::Vec2: {
      float f[2];
      if (!ReadNumbers(v, 2, f, "[x, y]", error)) return Report(&v, path, field, error);
      *static_cast<engine::Vec2*>(address) = {f[0], f[1]};
      return;
    }
    case ValueKind::Vec3: {
      engine::Vec3 value;
      if (!ReadVec3(v, value, error)) return Report(&v, path, field, error);
      *static_cast<engine::Vec3*>(address) = value;
      return;
    }
    case ValueKind::Quat: {
      float f[3];
      if (!ReadNumbers(v, 3, f, "Euler angles [x, y, z]", error)) return Report(&v, path, field, error);
      *static_cast<engine::Quat*>(address) = engine::Quat::Euler(f[0], f[1], f[2]);
      return;
    }
    case ValueKind::Color: {
      engine::Color value;
      if (!ReadColor(v, value, error)) return Report(&v, path, field, error);
      *static_cast<engine::Color*>(address) = value;
      return;
    }
    case ValueKind::Enum: {
      const engine::EnumInfo* e = registry.FindEnum(d.targetType);
      if (!e) return Report(&v, path, field, "the enum type of this field is not registered");
      if (!v.is_string()) return Report(&v, path, field, Expected("the name of a " + e->name + " value", v));
      const std::string& s = v.get_ref<const std::string&>();
      const int* value = e->ValueOf(s);
      if (!value) {
        std::string names;
        for (const auto& [n, i] : e->values) names += (names.empty() ? "" : ", ") + n;
        return Report(&v, path, field, "unknown " + e->name + " value '" + s + "' (it is one of " + names + ")");
      }
      d.enumSet(address, *value);
      return;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::EventList:
      if (kind_ == FileKind::Asset) {
        bool none = v.is_null() || (d.kind == ValueKind::EventList && v.is_array() && v.empty());
        if (!none) Report(&v, path, field, "an asset cannot refer to objects of a scene");
        return;
      }
      if (d.kind != ValueKind::EventList && !v.is_null() && !v.is_string()) {
        return Report(&v, path, field,
                      Expected(d.kind == ValueKind::ObjectRef ? "an object path or null"
                                                              : "a component path (\"path:Type\" or \"path\") or null",
                               v));
      }
      deferred_.push_back({&d, address, &v, path, field});
      return;
    case ValueKind::TemplateRef: {
      auto* ref = static_cast<engine::TemplateRef*>(address);
      if (v.is_null()) {
        *ref = {};
        return;
      }
      if (!v.is_string()) return Report(&v, path, field, Expected("a template name or null", v));
      const std::string& name = v.get_ref<const std::string&>();
      if (!lib_.templates.count(name)) {
        std::vector<std::string> names;
        for (const auto& [n, s] : lib_.templates) names.push_back(n);
        return Report(&v, path, field, "unknown template '" + name + "'" + Suggest(name, names));
      }
      ref->name = name;
      return;
    }
    case ValueKind::AssetRef: {
      if (v.is_null()) {
        d.setAsset(address, nullptr);
        return;
      }
      if (!v.is_string()) return Report(&v, path, field, Expected("an asset name or null", v));
      const std::string& name = v.get_ref<const std::string&>();
      if (!lib_.assets.count(name)) {
        std::vector<std::string> names;
        for (const auto& [n, s] : lib_.assets) names.push_back(n);
        return Report(&v, path, field, "unknown asset '" + name + "'" + Suggest(name, names));
      }
      std::shared_ptr<engine::Asset> asset = lib_.Asset(name, nullptr);
      if (!asset) return Report(&v, path, field, "asset '" + name + "' has problems (reported for its file)");
      if (!d.acceptsAsset(asset.get()) || !d.setAsset(address, asset)) {
        const engine::Asset& given = *asset;
        const TypeInfo* t = registry.Find(typeid(given));
        return Report(&v, path, field,
                      "asset '" + name + "' is a " + (t ? t->name : std::string("unregistered type")) + ", not a " +
                          registry.NameOf(d.targetType));
      }
      return;
    }
    case ValueKind::List: {
      if (!v.is_array()) return Report(&v, path, field, Expected("a list", v));
      if (v.size() > kMaxListSize) {
        return Report(&v, path, field,
                      "the list has " + std::to_string(v.size()) + " elements; at most " + std::to_string(kMaxListSize) +
                          " are allowed");
      }
      d.listResize(address, v.size());
      for (size_t i = 0; i < v.size(); ++i) ReadValue(*d.element, d.listAt(address, i), v[i], path, field + Index(i));
      return;
    }
    case ValueKind::Struct: {
      const TypeInfo* s = registry.Find(d.targetType);
      if (!s || s->kind != TypeInfo::Kind::Struct) {
        return Report(&v, path, field, "the type of this field is not registered as a struct");
      }
      if (!v.is_object()) return Report(&v, path, field, Expected("an object with the fields of " + s->name, v));
      for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = s->FindField(it.key());
        if (std::string problem = FieldProblem(*s, it.key(), f); !problem.empty()) {
          Report(&it.value(), path, field + "." + it.key(), problem);
          continue;
        }
        ReadValue(*f->desc, f->address(address), it.value(), path, field + "." + it.key());
      }
      return;
    }
  }
}

// ------------------------------------------------------------------ references

const std::vector<GameObject*>& FileLoader::Named(GameObject* parent, std::string_view name,
                                                  std::vector<GameObject*>& scratch) {
  scratch.clear();
  auto each = [&](auto&& visit) {
    if (parent == nullptr) {
      for (GameObject* r : roots) visit(r);
    } else {
      for (Transform* c : parent->transform().children()) visit(&c->gameObject());
    }
  };
  size_t count = parent ? parent->transform().children().size() : roots.size();
  if (count <= 16) {
    each([&](GameObject* o) {
      if (o->name() == name) scratch.push_back(o);
    });
    return scratch;
  }
  auto made = named_.try_emplace(parent);
  auto& index = made.first->second;
  if (made.second) {
    each([&](GameObject* o) { index[o->name()].push_back(o); });
  }
  auto found = index.find(name);
  return found == index.end() ? scratch : found->second;
}

// "Level/Doors/Door1" or "/Level/Doors/Door1", from the scene root (the template's root object
// is the first name in a template).
GameObject* FileLoader::FindPath(const std::string& text, std::string& error) {
  std::string_view p = text;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  if (p.empty()) {
    error = "the path is empty";
    return nullptr;
  }
  GameObject* current = nullptr;
  std::string walked;
  std::vector<GameObject*> scratch;
  size_t start = 0;
  while (true) {
    size_t slash = p.find('/', start);
    std::string_view name = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (name.empty()) {
      error = "'" + text + "' is not a path: it has an empty name";
      return nullptr;
    }
    const std::vector<GameObject*>& found = Named(current, name, scratch);
    if (found.empty()) {
      error = "there is no object '" + text + "'";
      if (current) error += " ('" + walked + "' has no child '" + std::string(name) + "')";
      return nullptr;
    }
    if (found.size() > 1) {
      error = "the path '" + text + "' is ambiguous: " + std::to_string(found.size()) + " objects named '" +
              std::string(name) + "' " + (current ? "under '" + walked + "'" : std::string("at the top"));
      std::string lines;
      for (GameObject* o : found) {
        auto l = objectLines_.find(o);
        if (l != objectLines_.end() && l->second > 0) lines += (lines.empty() ? "" : ", ") + std::to_string(l->second);
      }
      if (!lines.empty()) error += " (lines " + lines + ")";
      return nullptr;
    }
    current = found.front();
    walked += "/";
    walked += name;
    if (slash == std::string_view::npos) return current;
    start = slash + 1;
  }
}

void FileLoader::Resolve() {
  // Each entry is resolved once; resolving never adds entries.
  for (const Deferred& d : deferred_) {
    switch (d.desc->kind) {
      case ValueKind::ObjectRef: ResolveObject(d); break;
      case ValueKind::ComponentRef: ResolveComponent(d); break;
      case ValueKind::EventList: ResolveEvents(d); break;
      default: break;
    }
  }
}

void FileLoader::ResolveObject(const Deferred& d) {
  if (d.node->is_null()) {
    d.desc->setRef(d.address, nullptr, nullptr);
    return;
  }
  const std::string& text = d.node->get_ref<const std::string&>();
  if (text.find(':') != std::string::npos) {
    return Report(d.node, d.objectPath, d.field, "expected an object path, found the component path '" + text + "'");
  }
  std::string error;
  GameObject* o = FindPath(text, error);
  if (!o) return Report(d.node, d.objectPath, d.field, error);
  d.desc->setRef(d.address, o, nullptr);
}

void FileLoader::ResolveComponent(const Deferred& d) {
  if (d.node->is_null()) {
    d.desc->setRef(d.address, nullptr, nullptr);
    return;
  }
  auto& registry = TypeRegistry::Get();
  const std::string& text = d.node->get_ref<const std::string&>();
  std::string wanted = registry.NameOf(d.desc->targetType);
  size_t colon = text.find(':');
  std::string pathText = text.substr(0, colon);
  std::string error;
  GameObject* o = FindPath(pathText, error);
  if (!o) return Report(d.node, d.objectPath, d.field, error);
  Component* chosen = nullptr;
  if (colon != std::string::npos) {
    std::string typeName = text.substr(colon + 1);
    const TypeInfo* info = registry.Find(typeName);
    if (!info || info->kind != TypeInfo::Kind::Component) {
      return Report(d.node, d.objectPath, d.field,
                    "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
    }
    for (const auto& c : o->components()) {
      if (info->isInstance && info->isInstance(*c)) {
        chosen = c.get();
        break;
      }
    }
    if (!chosen) return Report(d.node, d.objectPath, d.field, "'" + pathText + "' has no " + typeName + " component");
    if (!d.desc->accepts(chosen)) {
      return Report(d.node, d.objectPath, d.field, "'" + text + "' is a " + typeName + ", not a " + wanted);
    }
  } else {
    for (const auto& c : o->components()) {
      if (d.desc->accepts(c.get())) {
        chosen = c.get();
        break;
      }
    }
    if (!chosen) return Report(d.node, d.objectPath, d.field, "'" + pathText + "' has no " + wanted + " component");
  }
  if (!d.desc->setRef(d.address, o, chosen)) {
    Report(d.node, d.objectPath, d.field, "'" + text + "' is not a " + wanted);
  }
}

bool FileLoader::ReadArgument(engine::ArgKind kind, const json* arg, const std::string& operation,
                              engine::Value& out, const std::string& path, const std::string& field,
                              const json& call) {
  using engine::ArgKind;
  std::string error;
  if (kind == ArgKind::None) {
    if (arg && !arg->is_null()) {
      Report(arg, path, field, "operation '" + operation + "' takes no argument");
      return false;
    }
    out = {};
    return true;
  }
  if (!arg || (arg->is_null() && kind != ArgKind::Object)) {
    Report(arg ? arg : &call, path, field,
           "operation '" + operation + "' takes " + (kind == ArgKind::Int ? "an " : "a ") + engine::ArgKindName(kind) +
               " argument (\"arg\")");
    return false;
  }
  switch (kind) {
    case ArgKind::Bool:
      if (!arg->is_boolean()) break;
      out = arg->get<bool>();
      return true;
    case ArgKind::Int: {
      int i = 0;
      if (!ReadInt(*arg, i, error)) {
        Report(arg, path, field, error);
        return false;
      }
      out = i;
      return true;
    }
    case ArgKind::Float: {
      float f = 0;
      if (!ReadFloat(*arg, f, error)) {
        Report(arg, path, field, error);
        return false;
      }
      out = f;
      return true;
    }
    case ArgKind::String:
      if (!arg->is_string()) break;
      out = arg->get<std::string>();
      return true;
    case ArgKind::Vec3: {
      engine::Vec3 v;
      if (!ReadVec3(*arg, v, error)) {
        Report(arg, path, field, error);
        return false;
      }
      out = v;
      return true;
    }
    case ArgKind::Object: {
      if (arg->is_null()) {
        out = engine::Ref<GameObject>();
        return true;
      }
      if (!arg->is_string()) break;
      GameObject* o = FindPath(arg->get<std::string>(), error);
      if (!o) {
        Report(arg, path, field, error);
        return false;
      }
      out = engine::Ref<GameObject>(o);
      return true;
    }
    case ArgKind::None: break;
  }
  Report(arg, path, field,
         "operation '" + operation + "' takes " + (kind == ArgKind::Int ? "an " : "a ") + engine::ArgKindName(kind) +
             ", found " + Found(*arg));
  return false;
}

void FileLoader::ResolveEvents(const Deferred& d) {
  auto& registry = TypeRegistry::Get();
  auto* list = static_cast<engine::EventList*>(d.address);
  list->calls.clear();
  const json& v = *d.node;
  if (v.is_null()) return;
  if (!v.is_array()) {
    return Report(&v, d.objectPath, d.field, Expected("a list of calls {\"target\": ..., \"op\": ...}", v));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    const json& call = v[i];
    std::string field = d.field + Index(i);
    if (!call.is_object()) {
      Report(&call, d.objectPath, field, Expected("a call {\"target\": ..., \"op\": ...}", call));
      continue;
    }
    CheckKeys(call, {"target", "op", "arg"}, d.objectPath, field, " of a call");
    const json* target = Member(call, "target");
    const json* opNode = Member(call, "op");
    bool shapeOk = true;
    if (!target || !target->is_string()) {
      Report(target ? target : &call, d.objectPath, field + ".target",
             target ? Expected("an object path (\"path\" or \"path:Type\")", *target) : "a call needs a \"target\"");
      shapeOk = false;
    }
    if (!opNode || !opNode->is_string()) {
      Report(opNode ? opNode : &call, d.objectPath, field + ".op",
             opNode ? Expected("an operation name", *opNode) : "a call needs an \"op\"");
      shapeOk = false;
    }
    if (!shapeOk) continue;
    const std::string& targetText = target->get_ref<const std::string&>();
    const std::string& operation = opNode->get_ref<const std::string&>();
    size_t colon = targetText.find(':');
    std::string pathText = targetText.substr(0, colon);
    std::string typeName = colon == std::string::npos ? std::string() : targetText.substr(colon + 1);
    std::string error;
    GameObject* o = FindPath(pathText, error);
    if (!o) {
      Report(target, d.objectPath, field + ".target", error);
      continue;
    }
    engine::ArgKind argKind = engine::ArgKind::None;
    if (!typeName.empty()) {
      const TypeInfo* info = registry.Find(typeName);
      if (!info || info->kind != TypeInfo::Kind::Component) {
        Report(target, d.objectPath, field + ".target",
               "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
        continue;
      }
      bool has = false;
      for (const auto& c : o->components()) has = has || (info->isInstance && info->isInstance(*c));
      if (!has) {
        Report(target, d.objectPath, field + ".target", "'" + pathText + "' has no " + typeName + " component");
        continue;
      }
      const engine::OperationInfo* op = info->FindOperation(operation);
      if (!op) {
        Report(opNode, d.objectPath, field + ".op",
               "'" + pathText + "' has no operation '" + operation + "' for " + typeName +
                   Suggest(operation, OperationNames(*info)));
        continue;
      }
      argKind = op->arg;
    } else if (operation == "SetActive") {
      argKind = engine::ArgKind::Bool;
    } else {
      const engine::OperationInfo* op = nullptr;
      std::vector<std::string> names = {"SetActive"};
      for (const auto& c : o->components()) {
        const TypeInfo* info = registry.TypeOf(*c);
        if (!info) continue;
        op = info->FindOperation(operation);
        if (op) break;
        for (auto& n : OperationNames(*info)) names.push_back(n);
      }
      if (!op) {
        Report(opNode, d.objectPath, field + ".op",
               "'" + pathText + "' has no operation '" + operation + "' on any of its components" +
                   Suggest(operation, names));
        continue;
      }
      argKind = op->arg;
    }
    engine::Value arg;
    if (!ReadArgument(argKind, Member(call, "arg"), operation, arg, d.objectPath, field + ".arg", call)) continue;
    list->calls.push_back({engine::Ref<GameObject>(o), typeName, operation, std::move(arg)});
  }
}

}  // namespace

// ------------------------------------------------------------------ files

bool LoadScene(Library& lib, const std::string& file, const std::string& text, World& world) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, &world, FileKind::Scene, "");
  if (!f.ReportParse()) return false;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("a scene {\"objects\": [...]}", root));
    return false;
  }
  f.CheckKeys(root, {"objects"}, "", "", " of a scene");
  const json* objects = Member(root, "objects");
  if (!objects) {
    f.Report(&root, "", "", "a scene needs \"objects\": [...]");
  } else if (!objects->is_array()) {
    f.Report(objects, "", "objects", Expected("a list of objects", *objects));
  } else {
    for (size_t i = 0; i < objects->size(); ++i) {
      if (GameObject* o = f.BuildObject((*objects)[i], nullptr, "", i, true)) f.roots.push_back(o);
    }
  }
  f.Resolve();
  if (lib.checking) f.WarnActivationLoops();
  return f.reported() == 0;
}

GameObject* LoadTemplate(Library& lib, const std::string& name, const std::string& file, const std::string& text,
                         World& world) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, &world, FileKind::Template, name);
  if (!f.ReportParse()) return nullptr;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("a template: one object {\"name\": ...}", root));
    return nullptr;
  }
  GameObject* o = f.BuildObject(root, nullptr, "", 0, true);
  if (o) f.roots.push_back(o);
  f.Resolve();
  if (lib.checking) f.WarnActivationLoops();
  return f.reported() == 0 ? o : nullptr;
}

std::shared_ptr<engine::Asset> LoadAsset(Library& lib, const std::string& name, const std::string& file,
                                         const std::string& text) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, nullptr, FileKind::Asset, name);
  if (!f.ReportParse()) return nullptr;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("an asset {\"type\": ..., \"fields\": {...}}", root));
    return nullptr;
  }
  f.CheckKeys(root, {"type", "fields"}, "", "", " of an asset");
  const json* typeNode = Member(root, "type");
  if (!typeNode) {
    f.Report(&root, "", "", "an asset needs a \"type\"");
    return nullptr;
  }
  if (!typeNode->is_string()) {
    f.Report(typeNode, "", "type", Expected("a type name", *typeNode));
    return nullptr;
  }
  const std::string& typeName = typeNode->get_ref<const std::string&>();
  const TypeInfo* info = TypeRegistry::Get().Find(typeName);
  if (!info || info->kind != TypeInfo::Kind::Asset || !info->makeAsset) {
    f.Report(typeNode, "", "",
             (info ? "'" + typeName + "' is not an asset type"
                   : "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Asset))));
    return nullptr;
  }
  std::shared_ptr<engine::Asset> asset = info->makeAsset();
  asset->SetAssetName(name);
  if (const json* fields = Member(root, "fields")) {
    f.ReadFields(*info, static_cast<void*>(asset.get()), *fields, "", typeName);
  }
  return f.reported() == 0 ? asset : nullptr;
}

bool LoadGame(Library& lib, const std::string& file, const std::string& text, std::string* firstScene) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, nullptr, FileKind::Asset, "game");
  if (!f.ReportParse()) return false;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("{\"first_scene\": \"NAME\"}", root));
    return false;
  }
  // "config" holds the game's settings (advert ids, store addresses), read by the platform layer.
  f.CheckKeys(root, {"first_scene", "config"}, "", "", "");
  const json* first = Member(root, "first_scene");
  if (!first) {
    f.Report(&root, "", "", "game.json needs \"first_scene\"");
  } else if (!first->is_string() || first->get_ref<const std::string&>().empty()) {
    f.Report(first, "", "first_scene", Expected("a scene name", *first));
  } else if (firstScene) {
    *firstScene = first->get<std::string>();
  }
  return f.reported() == 0;
}

}  // namespace runtime::content::detail
