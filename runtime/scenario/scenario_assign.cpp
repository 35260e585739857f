#include "runtime/scenario/scenario_assign.h"

#include <cmath>
#include <limits>

#include "engine/registry.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {
using json = nlohmann::ordered_json;
using engine::ValueKind;

bool Number(const json& v, float* out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  *out = static_cast<float>(d);
  return true;
}

bool Floats(const json& v, size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!Number(v[i], &out[i])) return false;
  }
  return true;
}

std::string WriteField(const Target& t, const json& v) {
  void* a = t.address;
  float f[4] = {0, 0, 0, 1};
  switch (t.desc->kind) {
    case ValueKind::Bool:
      if (!v.is_boolean()) return "takes true or false";
      *static_cast<bool*>(a) = v.get<bool>();
      return "";
    case ValueKind::Int:
      if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
          v.get<long long>() > std::numeric_limits<int>::max()) {
        return "takes a whole number";
      }
      *static_cast<int*>(a) = static_cast<int>(v.get<long long>());
      return "";
    case ValueKind::Float:
      if (!Number(v, f)) return "takes a number";
      *static_cast<float*>(a) = f[0];
      return "";
    case ValueKind::String:
      if (!v.is_string()) return "takes a string";
      *static_cast<std::string*>(a) = v.get<std::string>();
      return "";
    case ValueKind::Vec2:
      if (!Floats(v, 2, f)) return "takes [x, y]";
      *static_cast<engine::Vec2*>(a) = {f[0], f[1]};
      return "";
    case ValueKind::Vec3:
      if (!Floats(v, 3, f)) return "takes [x, y, z]";
      *static_cast<engine::Vec3*>(a) = {f[0], f[1], f[2]};
      return "";
    case ValueKind::Quat:
      if (!Floats(v, 3, f)) return "takes Euler angles [x, y, z]";
      *static_cast<engine::Quat*>(a) = engine::Quat::Euler(f[0], f[1], f[2]);
      return "";
    case ValueKind::Color:
      if (!Floats(v, 4, f) && !Floats(v, 3, f)) return "takes [r, g, b] or [r, g, b, a]";
      *static_cast<engine::Color*>(a) = {f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.f};
      return "";
    case ValueKind::Enum: {
      const engine::EnumInfo* e = engine::TypeRegistry::Get().FindEnum(t.desc->targetType);
      const int* n = e && v.is_string() ? e->ValueOf(v.get<std::string>()) : nullptr;
      if (!n) return "takes the name of one of its values";
      t.desc->enumSet(a, *n);
      return "";
    }
    default:
      return std::string("is a ") + engine::ValueKindName(t.desc->kind) + ", which a scenario does not write";
  }
}

std::string WriteProperty(const Target& t, const json& v) {
  if (!t.property || !t.component) return "is a computed value that cannot be written";
  if (!t.property->set) return "is read-only";
  float f[3];
  engine::Value value;
  switch (t.property->kind) {
    case engine::ArgKind::Bool:
      if (!v.is_boolean()) return "takes true or false";
      value = v.get<bool>();
      break;
    case engine::ArgKind::Int:
      if (!v.is_number_integer()) return "takes a whole number";
      value = static_cast<int>(v.get<long long>());
      break;
    case engine::ArgKind::Float:
      if (!Number(v, f)) return "takes a number";
      value = f[0];
      break;
    case engine::ArgKind::String:
      if (!v.is_string()) return "takes a string";
      value = v.get<std::string>();
      break;
    case engine::ArgKind::Vec3:
      if (!Floats(v, 3, f)) return "takes [x, y, z]";
      value = engine::Vec3{f[0], f[1], f[2]};
      break;
    default:
      return "is a value a scenario does not write";
  }
  t.property->set(static_cast<void*>(t.component), value);
  return "";
}

}  // namespace

std::string RunAssign(Session& session, const json& value) {
  if (!value.is_object() || value.empty()) {
    return "'assign' takes an object of selectors and values, like {\"/Player:Transform.position\": [0, 1, 0]}";
  }
  for (const auto& item : value.items()) {
    const std::string& selector = item.key();
    Selection s = Select(session.world(), selector);
    if (!s.found) return "assign " + selector + ": " + s.error;
    const Target& t = s.target;
    std::string problem;
    if (t.kind == Target::Kind::Field) {
      problem = WriteField(t, item.value());
    } else if (t.kind == Target::Kind::Value) {
      problem = WriteProperty(t, item.value());
    } else {
      problem = "names an object or a component, not a field";
    }
    if (!problem.empty()) return "assign " + selector + ": " + problem + ", not " + item.value().dump();
  }
  return "";
}

}  // namespace runtime::scenario
