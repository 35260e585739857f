// The argument of a scripting operation or a message, and the value of a simple property.
#pragma once

#include <string>
#include <variant>

#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class GameObject;

enum class ArgKind { None, Bool, Int, Float, String, Vec3, Object };

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Ref<GameObject>>;

ArgKind KindOf(const Value& v);
const char* ArgKindName(ArgKind kind);
// Reads a value as the given kind: ints and floats convert into each other; anything else that
// does not match gives the neutral value (false, 0, "", zero vector, none).
bool AsBool(const Value& v);
int AsInt(const Value& v);
float AsFloat(const Value& v);
std::string AsString(const Value& v);
Vec3 AsVec3(const Value& v);
GameObject* AsObject(const Value& v);

}  // namespace engine
