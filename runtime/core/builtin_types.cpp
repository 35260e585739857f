/*
 * Registers Transform and its properties in the type registry under string names, in one chained
 * call.
 */
#include "runtime/core/builtin_types.h"

#include "engine/registry.h"

namespace runtime {

void RegisterBuiltinTypes() {
  using engine::Quat;
  using engine::Transform;
  using engine::Vec3;
  // Where a property can be written, its setter comes before its getter. lossyScale and childCount
  // pass a getter alone, so this registration offers no way to write them.
  engine::TypeRegistry::Get()
      .RegisterComponent<Transform>("Transform")
      .Property("position", &Transform::SetPosition, &Transform::position)
      .Property("localPosition", &Transform::SetLocalPosition, &Transform::localPosition)
      .Property("rotation", &Transform::SetRotation, &Transform::rotation)
      .Property("localRotation", &Transform::SetLocalRotation, &Transform::localRotation)
      .Property("eulerAngles", &Transform::SetEulerAngles, &Transform::eulerAngles)
      .Property("localEulerAngles", &Transform::SetLocalEulerAngles, &Transform::localEulerAngles)
      .Property("localScale", &Transform::SetLocalScale, &Transform::localScale)
      .Property("lossyScale", &Transform::lossyScale)
      .Property("childCount", &Transform::childCount);
}

}  // namespace runtime
