/*
 * Sorts a tagged Value into an ArgKind and reads it out as a plain C++ type. The As functions
 * probe the variant with get_if and fall back to a zero, empty or null result, so a mismatched
 * value yields a default instead of an exception.
 */
#include "engine/value.h"

#include <cmath>

#include "engine/object.h"

namespace engine {

// The case numbers are positions in the Value variant, so reordering its alternatives means
// changing this switch too; index 0 and a valueless variant fall to None.
ArgKind KindOf(const Value& v) {
  switch (v.index()) {
    case 1: return ArgKind::Bool;
    case 2: return ArgKind::Int;
    case 3: return ArgKind::Float;
    case 4: return ArgKind::String;
    case 5: return ArgKind::Vec3;
    case 6: return ArgKind::Object;
    default: return ArgKind::None;
  }
}

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Bool: return "bool";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Vec3: return "vector";
    case ArgKind::Object: return "object";
  }
  return "?";
}

bool AsBool(const Value& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int>(&v)) return *i != 0;
  return false;
}
int AsInt(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  // Fractions are cut towards zero (2.9 gives 2, -2.9 gives -2); infinities and NaN give 0.
  if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f) ? static_cast<int>(*f) : 0;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}
float AsFloat(const Value& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  return 0.f;
}
std::string AsString(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
Vec3 AsVec3(const Value& v) {
  if (auto* p = std::get_if<Vec3>(&v)) return *p;
  return {};
}
GameObject* AsObject(const Value& v) {
  if (auto* r = std::get_if<Ref<GameObject>>(&v)) return r->get();
  return nullptr;
}

}  // namespace engine
