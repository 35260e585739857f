#include "runtime/scenario/scenario_assign.h"

#include <nlohmann/json.hpp>

#include "engine/registry.h"
#include "runtime/core/value_codec.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {
using json = nlohmann::ordered_json;
using engine::ValueKind;

// What an assignment takes, for the kinds a scenario writes; none for the others.
const char* Takes(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool: return "true or false";
    case ValueKind::Int: return "a whole number";
    case ValueKind::Float: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::Vec2: return "[x, y]";
    case ValueKind::Vec3: return "[x, y, z]";
    case ValueKind::Quat: return "Euler angles [x, y, z]";
    case ValueKind::Color: return "[r, g, b] or [r, g, b, a]";
    case ValueKind::Enum: return "the name of one of its values";
    default: return nullptr;
  }
}

const char* Takes(engine::ArgKind kind) {
  switch (kind) {
    case engine::ArgKind::Bool: return Takes(ValueKind::Bool);
    case engine::ArgKind::Int: return Takes(ValueKind::Int);
    case engine::ArgKind::Float: return Takes(ValueKind::Float);
    case engine::ArgKind::String: return Takes(ValueKind::String);
    case engine::ArgKind::Vec3: return Takes(ValueKind::Vec3);
    default: return nullptr;
  }
}

std::string WriteField(const Target& t, const json& v) {
  const char* takes = Takes(t.desc->kind);
  if (!takes) return std::string("is a ") + engine::ValueKindName(t.desc->kind) + ", which a scenario does not write";
  std::string error;
  if (!codec::ReadPlain(*t.desc, t.address, codec::Json(v), error)) return std::string("takes ") + takes;
  return "";
}

std::string WriteProperty(const Target& t, const json& v) {
  if (!t.property || !t.component) return "is a computed value that cannot be written";
  if (!t.property->set) return "is read-only";
  const char* takes = Takes(t.property->kind);
  if (!takes) return "is a value a scenario does not write";
  engine::Value value;
  std::string error;
  if (!codec::ReadArgument(t.property->kind, codec::Json(v), value, error)) return std::string("takes ") + takes;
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
