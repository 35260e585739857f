#include "runtime/core/builtin_types.h"

#include "engine/registry.h"

namespace runtime {

void RegisterBuiltinTypes() {
  using engine::Quat;
  using engine::Transform;
  using engine::Vec3;
  engine::TypeRegistry::Get()
      .RegisterComponent<Transform>("Transform")
      .Property<Vec3>(
          "position", [](const Transform& t) { return t.position(); }, [](Transform& t, Vec3 v) { t.SetPosition(v); })
      .Property<Vec3>(
          "localPosition", [](const Transform& t) { return t.localPosition(); },
          [](Transform& t, Vec3 v) { t.SetLocalPosition(v); })
      .Property<Quat>(
          "rotation", [](const Transform& t) { return t.rotation(); }, [](Transform& t, Quat q) { t.SetRotation(q); })
      .Property<Quat>(
          "localRotation", [](const Transform& t) { return t.localRotation(); },
          [](Transform& t, Quat q) { t.SetLocalRotation(q); })
      .Property<Vec3>(
          "eulerAngles", [](const Transform& t) { return t.eulerAngles(); },
          [](Transform& t, Vec3 v) { t.SetEulerAngles(v); })
      .Property<Vec3>(
          "localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); },
          [](Transform& t, Vec3 v) { t.SetLocalEulerAngles(v); })
      .Property<Vec3>(
          "localScale", [](const Transform& t) { return t.localScale(); },
          [](Transform& t, Vec3 v) { t.SetLocalScale(v); })
      .Property<Vec3>("lossyScale", [](const Transform& t) { return t.lossyScale(); })
      .Property<int>("childCount", [](const Transform& t) { return t.childCount(); });
}

}  // namespace runtime
