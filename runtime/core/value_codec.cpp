/*
 * Turns JSON into typed fields at raw addresses, turns fields back into ordered JSON, and copies
 * them between owners, with a TypeDesc's kind choosing the branch. ReadFields looks a key up and
 * hands it to ReadField, which recurses through lists and structs, asks the Reader about names,
 * and leaves single values to ReadPlain. Errors travel as text: the lower readers fill a string,
 * ReadField adds the path and reports it, and reading goes on with the next field. A copy takes
 * two passes: CopyFields first, then RemapFields once the map of originals and copies is full.
 */
#include "runtime/core/value_codec.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/event_list.h"

namespace runtime::codec {

using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

namespace {

// A list longer than this is a broken or hostile file, not content.
constexpr size_t kMaxListSize = 1'000'000;

// Counts the single-letter insertions, deletions and replacements that turn a into b, ignoring
// case: "Sped" to "speed" is 1. One row of the usual table is kept: after round i, row[j] is the
// distance from the first i letters of a to the first j of b.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diag is the previous round's value one column to the left. Writing row[j] destroys what the
    // next column needs, so up saves the old entry first and then becomes diag.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      // tolower is undefined for negative values other than EOF, and char may be signed, hence the
      // casts.
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::vector<std::string> FieldNames(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const FieldInfo* f : t.AllFields()) {
    // Working fields are left out, since content cannot set them and suggesting one would lead to
    // a second error.
    if (!f->working) out.push_back(f->name);
  }
  return out;
}

// [x, y] / [x, y, z]: exactly n numbers.
bool ReadNumbers(const Json& v, size_t n, float* out, const std::string& shape, std::string& error) {
  // out needs room for n floats. When an element fails, those before it are already written, so
  // callers pass a local array and copy it over after success.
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
      // Gives messages such as: expected [x, y, z]: [1] expected a number, found a string.
      error = "expected " + shape + ": " + Index(i) + " " + e;
      return false;
    }
  }
  return true;
}

// -1 marks a character that is no hexadecimal digit; ReadColor tests for it before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ------------------------------------------------------------------ reading

std::string Found(const Json& v) {
  // Booleans and null are named by value, the other types by kind, so a long string or list does
  // not end up in the message.
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Expected(const std::string& what, const Json& v) { return "expected " + what + ", found " + Found(v); }

// Picks the name with the smallest EditDistance, within a limit of a third of the written length
// and at least 1. For the 8 letters "opnSpeed" the limit is 2, and "openSpeed" at distance 1
// passes. On a tie the earlier name wins; no name within the limit gives an empty string.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names) {
  // Bounds the work, as EditDistance costs the product of both lengths.
  if (wrong.size() > 64) return "";
  size_t limit = std::max<size_t>(1, wrong.size() / 3);
  const std::string* best = nullptr;
  // One above the limit, so that the strict comparison below accepts a distance equal to the
  // limit.
  size_t bestDistance = limit + 1;
  for (const auto& n : names) {
    // The difference in length is a lower bound for the distance, so such names are dropped
    // without computing it. Adding limit to one side avoids subtracting unsigned sizes below zero.
    if (n.size() > wrong.size() + limit || n.size() + limit < wrong.size()) continue;
    size_t d = EditDistance(wrong, n);
    if (d < bestDistance) {
      best = &n;
      bestDistance = d;
    }
  }
  return best ? " (did you mean '" + *best + "'?)" : "";
}

std::string Index(size_t i) {
  std::string s = "[";
  s += std::to_string(i);
  s += ']';
  return s;
}

bool ReadInt(const Json& v, int& out, std::string& error) {
  // The unsigned test must come first: is_number_integer is true for unsigned numbers as well, and
  // a huge one read as int64 would turn negative and be reported with the wrong reason. out is
  // written only on success.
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
    // A whole number written as a float is accepted: 3.0 gives 3, 3.5 is refused. NaN differs from
    // itself and fails here; infinity passes here and fails the range test.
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

bool ReadFloat(const Json& v, float& out, std::string& error) {
  if (!v.is_number()) {
    error = Expected("a number", v);
    return false;
  }
  double d = v.get<double>();
  // A double above FLT_MAX, such as 1e39, does not fit a float, so it is refused before the cast.
  // Very small ones pass and may round to 0.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    error = "the number " + v.dump() + " is too large";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadVec3(const Json& v, engine::Vec3& out, std::string& error) {
  float f[3];
  if (!ReadNumbers(v, 3, f, "[x, y, z]", error)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool ReadColor(const Json& v, engine::Color& out, std::string& error) {
  const std::string shape = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Length 7 is the # and three pairs, length 9 adds an alpha pair. The length is tested first,
    // so s[0] is not looked at in an empty string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      // Quotes at most 16 characters, so a long string cannot flood the message.
      error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s.substr(0, 16) + "\"";
      return false;
    }
    float c[4] = {1, 1, 1, 1};
    // i is 0, 2, 4 and, with alpha, 6; each pair sits one past it because of the #. In "#ff8000" i
    // = 2 reads "80", 8 * 16 + 0 = 128, and c[1] becomes 128 / 255, about 0.502. Without an alpha
    // pair c[3] stays 1.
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
    // The array form takes 0 to 1, unlike the 0 to 255 of a hexadecimal pair; [255, 0, 0] is
    // refused at [0].
    if (c[i] < 0.f || c[i] > 1.f) {
      error = "colour components go from 0 to 1; " + Index(i) + " is " + v[i].dump();
      return false;
    }
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

std::string FieldProblem(const TypeInfo& t, const std::string& key, const FieldInfo* f) {
  if (!f) return "unknown field '" + key + "' of " + t.name + Suggest(key, FieldNames(t));
  if (f->working) return "field '" + key + "' of " + t.name + " is working state that the game sets; content cannot set it";
  return {};
}

// Fields that the JSON does not mention keep the value they had, so an owner's defaults survive. A
// bad field is reported and skipped, and the rest are still read.
void ReadFields(const TypeInfo& type, void* owner, const Json& fields, const std::string& label, Reader& reader) {
  if (!fields.is_object()) {
    reader.Report(fields, label, Expected("the fields of " + type.name + " {\"name\": value, ...}", fields));
    return;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    if (std::string problem = FieldProblem(type, it.key(), f); !problem.empty()) {
      reader.Report(it.value(), label + "." + it.key(), problem);
      continue;
    }
    ReadField(*f->desc, f->address(owner), it.value(), label + "." + it.key(), reader);
  }
}

// address must point at an object of the C++ type that d.kind stands for, as the casts are
// unchecked. When a value does not fit, the field is left as it was.
bool ReadPlain(const TypeDesc& d, void* address, const Json& v, std::string& error) {
  switch (d.kind) {
    case ValueKind::Bool:
      if (!v.is_boolean()) {
        error = Expected("true or false", v);
        return false;
      }
      *static_cast<bool*>(address) = v.get<bool>();
      return true;
    case ValueKind::Int: return ReadInt(v, *static_cast<int*>(address), error);
    case ValueKind::Float: return ReadFloat(v, *static_cast<float*>(address), error);
    case ValueKind::String:
      if (!v.is_string()) {
        error = Expected("a string", v);
        return false;
      }
      *static_cast<std::string*>(address) = v.get<std::string>();
      return true;
    case ValueKind::Vec2: {
      float f[2];
      if (!ReadNumbers(v, 2, f, "[x, y]", error)) return false;
      *static_cast<engine::Vec2*>(address) = {f[0], f[1]};
      return true;
    }
    case ValueKind::Vec3: return ReadVec3(v, *static_cast<engine::Vec3*>(address), error);
    case ValueKind::Quat: {
      float f[3];
      // Rotations are three Euler angles in JSON both ways; WriteField converts the quaternion
      // back with eulerAngles.
      if (!ReadNumbers(v, 3, f, "Euler angles [x, y, z]", error)) return false;
      *static_cast<engine::Quat*>(address) = engine::Quat::Euler(f[0], f[1], f[2]);
      return true;
    }
    case ValueKind::Color: return ReadColor(v, *static_cast<engine::Color*>(address), error);
    case ValueKind::Enum: {
      const engine::EnumInfo* e = TypeRegistry::Get().FindEnum(d.targetType);
      if (!e) {
        error = "the enum type of this field is not registered";
        return false;
      }
      if (!v.is_string()) {
        error = Expected("the name of a " + e->name + " value", v);
        return false;
      }
      const std::string& s = v.get_ref<const std::string&>();
      const int* value = e->ValueOf(s);
      if (!value) {
        std::string names;
        for (const auto& [n, i] : e->values) names += (names.empty() ? "" : ", ") + n;
        error = "unknown " + e->name + " value '" + s + "' (it is one of " + names + ")";
        return false;
      }
      // Written through the descriptor, since the enum's own C++ type is not known here.
      d.enumSet(address, *value);
      return true;
    }
    default: error = "not a plain value"; return false;
  }
}

// Problems are reported, not returned, so the caller cannot tell from this call whether the value
// was taken. Lists and structs recurse with the element's own descriptor and address, while the
// path grows by [i] or .name.
void ReadField(const TypeDesc& d, void* address, const Json& v, const std::string& field, Reader& reader) {
  auto& registry = TypeRegistry::Get();
  switch (d.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::EventList:
      // Event lists are let through here, so checking their shape is up to the reader.
      if (d.kind != ValueKind::EventList && !v.is_null() && !v.is_string()) {
        return reader.Report(v, field,
                             Expected(d.kind == ValueKind::ObjectRef ? "an object path or null"
                                                                     : "a component path (\"path:Type\" or \"path\") or null",
                                      v));
      }
      if (!reader.Reference(d, address, v, field)) {
        // Null and an empty event list name nothing, so they need no message even from a reader
        // that takes no references.
        bool none = v.is_null() || (d.kind == ValueKind::EventList && v.is_array() && v.empty());
        if (!none) reader.Report(v, field, "an asset cannot refer to objects of a scene");
      }
      return;
    case ValueKind::TemplateRef: {
      auto* ref = static_cast<engine::TemplateRef*>(address);
      if (v.is_null()) {
        *ref = {};
        return;
      }
      if (!v.is_string()) return reader.Report(v, field, Expected("a template name or null", v));
      const std::string& name = v.get_ref<const std::string&>();
      // The field stores the name alone, and only after TemplateProblem has found nothing against
      // it.
      if (std::string problem = reader.TemplateProblem(name); !problem.empty()) return reader.Report(v, field, problem);
      ref->name = name;
      return;
    }
    case ValueKind::AssetRef: {
      if (v.is_null()) {
        d.setAsset(address, nullptr);
        return;
      }
      if (!v.is_string()) return reader.Report(v, field, Expected("an asset name or null", v));
      const std::string& name = v.get_ref<const std::string&>();
      std::shared_ptr<engine::Asset> asset = reader.FindAsset(name, v, field);
      // FindAsset has already reported the problem, so no second message is added.
      if (!asset) return;
      // The asset exists but may be of another type than the field takes; acceptsAsset is asked
      // first, and setAsset can still refuse.
      if (!d.acceptsAsset(asset.get()) || !d.setAsset(address, asset)) {
        const engine::Asset& given = *asset;
        const TypeInfo* t = registry.Find(typeid(given));
        return reader.Report(v, field,
                             "asset '" + name + "' is a " + (t ? t->name : std::string("unregistered type")) +
                                 ", not a " + registry.NameOf(d.targetType));
      }
      return;
    }
    case ValueKind::List: {
      if (!v.is_array()) return reader.Report(v, field, Expected("a list", v));
      // Tested before listResize, so an oversized list costs no memory in the field.
      if (v.size() > kMaxListSize) {
        return reader.Report(v, field,
                             "the list has " + std::to_string(v.size()) + " elements; at most " +
                                 std::to_string(kMaxListSize) + " are allowed");
      }
      // The list takes the length of the JSON one and must be resized before element addresses are
      // taken. An element that fails is reported under its index, and the others are still read.
      d.listResize(address, v.size());
      for (size_t i = 0; i < v.size(); ++i) ReadField(*d.element, d.listAt(address, i), v[i], field + Index(i), reader);
      return;
    }
    case ValueKind::Struct: {
      const TypeInfo* s = registry.Find(d.targetType);
      if (!s || s->kind != TypeInfo::Kind::Struct) {
        return reader.Report(v, field, "the type of this field is not registered as a struct");
      }
      if (!v.is_object()) return reader.Report(v, field, Expected("an object with the fields of " + s->name, v));
      // As in ReadFields, members that are not mentioned keep their values, and a bad one does not
      // stop the rest.
      for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = s->FindField(it.key());
        if (std::string problem = FieldProblem(*s, it.key(), f); !problem.empty()) {
          reader.Report(it.value(), field + "." + it.key(), problem);
          continue;
        }
        ReadField(*f->desc, f->address(address), it.value(), field + "." + it.key(), reader);
      }
      return;
    }
    // The plain kinds land here; a kind that ReadPlain does not know comes back as an error and is
    // reported like a misfit.
    default: {
      std::string error;
      if (!ReadPlain(d, address, v, error)) reader.Report(v, field, error);
      return;
    }
  }
}

bool ReadArgument(engine::ArgKind kind, const Json& v, engine::Value& out, std::string& error) {
  using engine::ArgKind;
  // Cleared first, since the null, bool and string cases return false without a message, and an
  // old one would be taken for theirs. The number and vector cases pass on the text of their
  // readers.
  error.clear();
  switch (kind) {
    case ArgKind::None:
      if (!v.is_null()) return false;
      out = {};
      return true;
    case ArgKind::Bool:
      if (!v.is_boolean()) return false;
      out = v.get<bool>();
      return true;
    case ArgKind::Int: {
      // Read into a local, so out changes only once the value fits.
      int i = 0;
      if (!ReadInt(v, i, error)) return false;
      out = i;
      return true;
    }
    case ArgKind::Float: {
      float f = 0;
      if (!ReadFloat(v, f, error)) return false;
      out = f;
      return true;
    }
    case ArgKind::String:
      if (!v.is_string()) return false;
      out = v.get<std::string>();
      return true;
    case ArgKind::Vec3: {
      engine::Vec3 p;
      if (!ReadVec3(v, p, error)) return false;
      out = p;
      return true;
    }
    case ArgKind::Object: error = "an object is named by its path"; return false;
  }
  return false;
}

// ------------------------------------------------------------------ writing

std::string PathOf(const GameObject& object) {
  // Walks from the object up to its root, then joins the names in reverse: Lamp, Room gives
  // /Room/Lamp. Collecting pointers spares a copy of each name.
  std::vector<const std::string*> names;
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name());
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) out += "/" + **it;
  return out;
}

std::string ShowNumber(double d) {
  if (!std::isfinite(d)) return std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
  // The shortest digits that read back to the same value; a value that came from a float field
  // needs only as many digits as a float has.
  char buf[64];
  // 0.1f widened to double is 0.10000000149011612; it survives the trip through float, so it
  // prints as 0.1. The double 0.1 does not survive that trip and is printed with the shortest
  // digits of a double.
  float f = static_cast<float>(d);
  auto r =
      static_cast<double>(f) == d ? std::to_chars(buf, buf + sizeof buf, f) : std::to_chars(buf, buf + sizeof buf, d);
  // to_chars writes no terminating zero, so the end comes from r.ptr.
  return std::string(buf, r.ptr);
}

std::string Show(const OrderedJson& v) {
  // Lists and objects are walked by hand instead of dumped, so that floats inside them reach
  // ShowNumber as well.
  switch (v.type()) {
    case OrderedJson::value_t::number_float:
      return ShowNumber(v.get<double>());
    case OrderedJson::value_t::array: {
      std::string out = "[";
      for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
      return out + "]";
    }
    case OrderedJson::value_t::object: {
      std::string out = "{";
      bool first = true;
      for (auto& [k, e] : v.items()) {
        // dump puts the key in quotes and escapes it.
        out += (first ? "" : ", ") + OrderedJson(k).dump() + ": " + Show(e);
        first = false;
      }
      return out + "}";
    }
    default:
      return v.dump();
  }
}

OrderedJson WriteValue(const engine::Value& v) {
  return std::visit(
      [](const auto& x) -> OrderedJson {
        using X = std::decay_t<decltype(x)>;
        // The branches return different things, hence the declared OrderedJson result. Vectors and
        // object references are spelled out, a float is widened, and bool, int and string fall
        // through to the last return.
        if constexpr (std::is_same_v<X, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<X, float>)
          return static_cast<double>(x);
        else if constexpr (std::is_same_v<X, engine::Vec3>)
          return OrderedJson::array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<X, engine::Ref<GameObject>>) {
          // A reference that yields no object is written as null.
          GameObject* o = x.get();
          return o ? OrderedJson(PathOf(*o)) : OrderedJson(nullptr);
        } else
          return x;
      },
      v);
}

namespace {

OrderedJson WriteCalls(const engine::EventList& list, Calls form) {
  OrderedJson out = OrderedJson::array();
  for (const auto& call : list.calls) {
    GameObject* target = call.target.get();
    std::string path = target ? PathOf(*target) : std::string("(none)");
    if (!call.component.empty()) path += ":" + call.component;
    // monostate means that no argument was given; then the line has no brackets and the object no
    // arg key.
    const bool hasArg = !std::holds_alternative<std::monostate>(call.arg);
    if (form == Calls::AsLines) {
      out.push_back(path + "." + call.operation + (hasArg ? "(" + Show(WriteValue(call.arg)) + ")" : ""));
      continue;
    }
    OrderedJson c = {{"target", path}, {"op", call.operation}};
    if (hasArg) c["arg"] = WriteValue(call.arg);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

OrderedJson WriteField(const TypeDesc& d, const void* address, Calls calls) {
  switch (d.kind) {
    case ValueKind::Bool: return *static_cast<const bool*>(address);
    case ValueKind::Int: return *static_cast<const int*>(address);
    case ValueKind::Float: return static_cast<double>(*static_cast<const float*>(address));
    case ValueKind::String: return *static_cast<const std::string*>(address);
    case ValueKind::Vec2: {
      auto& v = *static_cast<const engine::Vec2*>(address);
      return OrderedJson::array({v.x, v.y});
    }
    case ValueKind::Vec3: {
      auto& v = *static_cast<const engine::Vec3*>(address);
      return OrderedJson::array({v.x, v.y, v.z});
    }
    case ValueKind::Quat: {
      auto v = static_cast<const engine::Quat*>(address)->eulerAngles();
      return OrderedJson::array({v.x, v.y, v.z});
    }
    case ValueKind::Color: {
      auto& v = *static_cast<const engine::Color*>(address);
      return OrderedJson::array({v.r, v.g, v.b, v.a});
    }
    case ValueKind::Enum: {
      int value = d.enumGet(address);
      const engine::EnumInfo* e = TypeRegistry::Get().FindEnum(d.targetType);
      const std::string* name = e ? e->NameOf(value) : nullptr;
      // A value without a registered name is written as its number.
      return name ? OrderedJson(*name) : OrderedJson(value);
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      GameObject* o = nullptr;
      Component* c = nullptr;
      d.getRef(address, o, c);
      // A component is written as the path of its object, without its type.
      if (c) o = &c->gameObject();
      return o ? OrderedJson(PathOf(*o)) : OrderedJson(nullptr);
    }
    case ValueKind::TemplateRef: {
      auto& t = *static_cast<const engine::TemplateRef*>(address);
      return t.empty() ? OrderedJson(nullptr) : OrderedJson(t.name);
    }
    case ValueKind::AssetRef: {
      auto a = d.getAsset(address);
      return a ? OrderedJson(a->assetName()) : OrderedJson(nullptr);
    }
    case ValueKind::EventList: return WriteCalls(*static_cast<const engine::EventList*>(address), calls);
    case ValueKind::List: {
      OrderedJson out = OrderedJson::array();
      // The descriptor's list functions take a non-const pointer; the list is only read here.
      void* list = const_cast<void*>(address);
      size_t n = d.listSize(list);
      for (size_t i = 0; i < n; ++i) out.push_back(WriteField(*d.element, d.listAt(list, i), calls));
      return out;
    }
    case ValueKind::Struct: {
      const TypeInfo* st = TypeRegistry::Get().Find(d.targetType);
      // Text takes the place of the value, so that the rest of the owner can still be written.
      if (!st) return "(unregistered data)";
      OrderedJson out = OrderedJson::object();
      void* owner = const_cast<void*>(address);
      for (const FieldInfo* f : st->AllFields()) out[f->name] = WriteField(*f->desc, f->address(owner), calls);
      return out;
    }
  }
  return nullptr;
}

OrderedJson WriteFields(const TypeInfo& type, const void* owner, Calls calls) {
  OrderedJson out = OrderedJson::object();
  void* o = const_cast<void*>(owner);
  for (const FieldInfo* f : type.AllFields()) {
    if (!f->working) out[f->name] = WriteField(*f->desc, f->address(o), calls);
  }
  return out;
}

// ------------------------------------------------------------------ copying

void CopyFields(const TypeInfo& type, void* to, const void* from) {
  // Both pointers must be owners of the given type, since the field addresses are computed from
  // them unchecked.
  for (const FieldInfo* f : type.AllFields()) {
    if (f->working) continue;  // a copy starts its working state afresh
    f->desc->copy(f->address(to), f->address(const_cast<void*>(from)));
  }
}

namespace {

// Redirects the references held by one copied value. A target missing from the map lies outside
// the original and is left alone, so a copied door still points at the key it shared with the
// first one.
void Remap(const TypeDesc& d, void* v, const CopyMap& map) {
  switch (d.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      GameObject* o = nullptr;
      Component* c = nullptr;
      d.getRef(v, o, c);
      // With a component, the lookup goes by component, and the object follows from the copy it
      // finds.
      if (c) {
        if (auto it = map.components.find(c); it != map.components.end()) {
          d.setRef(v, &it->second->gameObject(), it->second);
        }
      } else if (o) {
        if (auto it = map.objects.find(o); it != map.objects.end()) d.setRef(v, it->second, nullptr);
      }
      break;
    }
    case ValueKind::EventList: {
      for (auto& call : static_cast<engine::EventList*>(v)->calls) {
        // A call names its component by text, so the object is the one part to redirect. An empty
        // target is not in the map and stays empty.
        if (auto it = map.objects.find(call.target.get()); it != map.objects.end()) call.target = it->second;
      }
      break;
    }
    case ValueKind::List: {
      size_t n = d.listSize(v);
      for (size_t i = 0; i < n; ++i) Remap(*d.element, d.listAt(v, i), map);
      break;
    }
    case ValueKind::Struct: {
      if (const TypeInfo* s = TypeRegistry::Get().Find(d.targetType)) {
        for (const FieldInfo* f : s->AllFields()) Remap(*f->desc, f->address(v), map);
      }
      break;
    }
    default: break;
  }
}

}  // namespace

void RemapFields(const TypeInfo& type, void* owner, const CopyMap& map) {
  for (const FieldInfo* f : type.AllFields()) Remap(*f->desc, f->address(owner), map);
}

}  // namespace runtime::codec
