// The type registry: each component, asset and plain data type describes itself once (its name,
// its fields, its scripting operations). The content loader, event lists, the scenario runner
// and the content checker all work from this one description.
//
//   void Door::Describe(engine::TypeBuilder<Door>& t) {
//     t.Field("openSpeed", &Door::openSpeed)
//      .Field("onOpened", &Door::onOpened)
//      .Op("Open", &Door::Open);
//   }
//   engine::TypeRegistry::Get().RegisterComponent<Door>("Door");   // calls Door::Describe
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/asset.h"
#include "engine/event_list.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/value.h"

namespace engine {

enum class ValueKind {
  Bool, Int, Float, String, Vec2, Vec3, Quat, Color, Enum,
  ObjectRef, ComponentRef, TemplateRef, AssetRef, EventList, List, Struct
};
const char* ValueKindName(ValueKind kind);

// Describes one C++ value type that a field can have; made once per type by DescOf<T>().
struct TypeDesc {
  ValueKind kind = ValueKind::Int;
  std::type_index cppType = typeid(void);
  // ComponentRef / AssetRef: the referenced C++ type; Struct / Enum: the type itself.
  std::type_index targetType = typeid(void);
  const TypeDesc* element = nullptr;  // List
  void (*copy)(void* dst, const void* src) = nullptr;
  // List
  size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, size_t n) = nullptr;
  void* (*listAt)(void* list, size_t i) = nullptr;
  // ObjectRef / ComponentRef: read and write the reference. setRef refuses a target of the
  // wrong type (false). For a ComponentRef, accepts() tells whether a component fits.
  void (*getRef)(const void* field, GameObject*& object, Component*& component) = nullptr;
  bool (*setRef)(void* field, GameObject* object, Component* component) = nullptr;
  bool (*accepts)(Component* component) = nullptr;
  // AssetRef
  std::shared_ptr<Asset> (*getAsset)(const void* field) = nullptr;
  bool (*setAsset)(void* field, std::shared_ptr<Asset> asset) = nullptr;
  bool (*acceptsAsset)(const Asset* asset) = nullptr;
  // Enum
  int (*enumGet)(const void* field) = nullptr;
  void (*enumSet)(void* field, int value) = nullptr;
};

template <class T>
const TypeDesc& DescOf();

// A field, addressed in its owner. The owner pointer is the Component* for components, the
// Asset* for assets and the struct itself for plain data.
// When a component fires an event-list field by itself, where the content checker needs to know
// (to find lists that show and hide objects in a loop).
enum class Fired { Elsewhere, OnEnable, OnDisable };

struct FieldInfo {
  std::string name;
  const TypeDesc* desc = nullptr;
  std::function<void*(void* owner)> address;
  Fired fired = Fired::Elsewhere;
};

// A computed value read (and maybe written) through functions: Transform.position, say.
struct PropertyInfo {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::function<Value(const void* owner)> get;
  std::function<void(void* owner, const Value&)> set;  // empty when read-only
};

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const;
  const int* ValueOf(std::string_view name) const;
};

struct TypeInfo {
  enum class Kind { Component, Asset, Struct };
  Kind kind = Kind::Component;
  std::string name;
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;
  unsigned hooks = 0;
  std::function<std::shared_ptr<Component>()> makeComponent;
  std::function<std::shared_ptr<Asset>()> makeAsset;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<PropertyInfo> properties;
  std::vector<OperationInfo> operations;

  // Own entries first, then the base's.
  const FieldInfo* FindField(std::string_view name) const;
  const PropertyInfo* FindProperty(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  std::vector<const FieldInfo*> AllFields() const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  // Registering a type again replaces its description.
  template <class T>
  TypeBuilder<T> RegisterComponent(const std::string& name);
  template <class T>
  TypeBuilder<T> RegisterAsset(const std::string& name);
  template <class T>
  TypeBuilder<T> RegisterStruct(const std::string& name);
  template <class E>
  void RegisterEnum(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info{name, {}};
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
    AddEnum(typeid(E), std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of a component, walking nothing: unregistered types give none.
  const TypeInfo* TypeOf(const Component& component) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;
  // Readable name of a C++ type for messages: the registered name, else "unregistered type".
  std::string NameOf(std::type_index type) const;

  // Used by the builders.
  TypeInfo& Add(TypeInfo::Kind kind, const std::string& name, std::type_index type);
  void AddEnum(std::type_index type, EnumInfo info);

 private:
  TypeRegistry();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};

template <class T>
T* OwnerCast(void* owner) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(static_cast<Component*>(owner));
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    return static_cast<T*>(static_cast<Asset*>(owner));
  } else {
    return static_cast<T*>(owner);
  }
}

template <class T>
const T* OwnerCast(const void* owner) {
  return OwnerCast<T>(const_cast<void*>(owner));
}

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, Vec3>) return ArgKind::Vec3;
  else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>) return ArgKind::Object;
  else static_assert(sizeof(D) == 0, "operations take bool, int, float, std::string, Vec3 or GameObject*");
}

template <class A>
std::remove_cvref_t<A> FromValue(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return AsBool(v);
  else if constexpr (std::is_same_v<D, int>) return AsInt(v);
  else if constexpr (std::is_same_v<D, float>) return AsFloat(v);
  else if constexpr (std::is_same_v<D, std::string>) return AsString(v);
  else if constexpr (std::is_same_v<D, Vec3>) return AsVec3(v);
  else if constexpr (std::is_same_v<D, GameObject*>) return AsObject(v);
  else return Ref<GameObject>(AsObject(v));
}

template <class M>
Value ToValue(const M& m) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
                std::is_same_v<M, std::string> || std::is_same_v<M, Vec3>) {
    return m;
  } else if constexpr (std::is_same_v<M, double>) {
    return static_cast<float>(m);
  } else if constexpr (std::is_same_v<M, Quat>) {
    return m.eulerAngles();
  } else if constexpr (std::is_same_v<M, GameObject*>) {
    return Ref<GameObject>(m);
  } else {
    static_assert(sizeof(M) == 0, "properties are bool, int, float, std::string, Vec3, Quat or GameObject*");
  }
}

template <class M>
M PropFromValue(const Value& v) {
  if constexpr (std::is_same_v<M, double>) return AsFloat(v);
  else if constexpr (std::is_same_v<M, Quat>) return Quat::Euler(AsVec3(v));
  else return FromValue<M>(v);
}

template <class M>
constexpr ArgKind PropKindOf() {
  if constexpr (std::is_same_v<M, double>) return ArgKind::Float;
  else if constexpr (std::is_same_v<M, Quat>) return ArgKind::Vec3;
  else return ArgKindOf<M>();
}

template <class T>
TypeDesc MakeDesc() {
  TypeDesc d;
  d.cppType = typeid(T);
  d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
  if constexpr (std::is_same_v<T, bool>) {
    d.kind = ValueKind::Bool;
  } else if constexpr (std::is_same_v<T, int>) {
    d.kind = ValueKind::Int;
  } else if constexpr (std::is_same_v<T, float>) {
    d.kind = ValueKind::Float;
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.kind = ValueKind::String;
  } else if constexpr (std::is_same_v<T, Vec2>) {
    d.kind = ValueKind::Vec2;
  } else if constexpr (std::is_same_v<T, Vec3>) {
    d.kind = ValueKind::Vec3;
  } else if constexpr (std::is_same_v<T, Quat>) {
    d.kind = ValueKind::Quat;
  } else if constexpr (std::is_same_v<T, Color>) {
    d.kind = ValueKind::Color;
  } else if constexpr (std::is_enum_v<T>) {
    d.kind = ValueKind::Enum;
    d.targetType = typeid(T);
    d.enumGet = [](const void* f) { return static_cast<int>(*static_cast<const T*>(f)); };
    d.enumSet = [](void* f, int v) { *static_cast<T*>(f) = static_cast<T>(v); };
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    d.kind = ValueKind::TemplateRef;
  } else if constexpr (std::is_same_v<T, EventList>) {
    d.kind = ValueKind::EventList;
  } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
    d.kind = ValueKind::ObjectRef;
    d.targetType = typeid(GameObject);
    d.getRef = [](const void* f, GameObject*& o, Component*& c) {
      o = static_cast<const T*>(f)->get();
      c = nullptr;
    };
    d.setRef = [](void* f, GameObject* o, Component*) {
      static_cast<T*>(f)->Reset(o);
      return true;
    };
  } else if constexpr (IsRef<T>::value) {
    using C = typename IsRef<T>::Target;
    static_assert(std::is_base_of_v<Component, C>, "references name GameObject or a component type");
    d.kind = ValueKind::ComponentRef;
    d.targetType = typeid(C);
    d.accepts = [](Component* c) { return c == nullptr || dynamic_cast<C*>(c) != nullptr; };
    d.getRef = [](const void* f, GameObject*& o, Component*& c) {
      C* t = static_cast<const T*>(f)->get();
      c = t;
      o = t ? &t->gameObject() : nullptr;
    };
    d.setRef = [](void* f, GameObject*, Component* c) {
      C* t = c ? dynamic_cast<C*>(c) : nullptr;
      if (c && !t) return false;
      static_cast<T*>(f)->Reset(t);
      return true;
    };
  } else if constexpr (IsShared<T>::value) {
    using A = typename IsShared<T>::Target;
    static_assert(std::is_base_of_v<Asset, A>, "shared pointers in fields must point at assets");
    d.kind = ValueKind::AssetRef;
    d.targetType = typeid(A);
    d.acceptsAsset = [](const Asset* a) { return a == nullptr || dynamic_cast<const A*>(a) != nullptr; };
    d.getAsset = [](const void* f) -> std::shared_ptr<Asset> { return *static_cast<const T*>(f); };
    d.setAsset = [](void* f, std::shared_ptr<Asset> a) {
      auto t = std::dynamic_pointer_cast<A>(a);
      if (a && !t) return false;
      *static_cast<T*>(f) = t;
      return true;
    };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    static_assert(!std::is_same_v<E, bool>, "use std::vector<int> or a struct instead of std::vector<bool>");
    d.kind = ValueKind::List;
    d.element = &DescOf<E>();
    d.listSize = [](const void* l) { return static_cast<const T*>(l)->size(); };
    d.listResize = [](void* l, size_t n) { static_cast<T*>(l)->resize(n); };
    d.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<T*>(l))[i]; };
  } else if constexpr (std::is_class_v<T>) {
    d.kind = ValueKind::Struct;
    d.targetType = typeid(T);
  } else {
    static_assert(sizeof(T) == 0, "this field type is not supported by content");
  }
  return d;
}

}  // namespace detail

template <class T>
const TypeDesc& DescOf() {
  static const TypeDesc desc = detail::MakeDesc<T>();
  return desc;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  template <class C, class M>
  TypeBuilder& Field(const std::string& name, M C::*member) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    info_->fields.push_back(FieldInfo{name, &DescOf<M>(), [member](void* owner) -> void* {
                                        return &(static_cast<C*>(detail::OwnerCast<T>(owner))->*member);
                                      }});
    return *this;
  }

  // Marks the field just added as an event list the component fires on that moment.
  TypeBuilder& FiredOn(Fired when) {
    if (!info_->fields.empty()) info_->fields.back().fired = when;
    return *this;
  }

  // A computed value. The getter returns M; the setter (optional) takes M.
  template <class M>
  TypeBuilder& Property(const std::string& name, std::function<M(const T&)> get,
                        std::function<void(T&, M)> set = {}) {
    PropertyInfo p;
    p.name = name;
    p.kind = detail::PropKindOf<M>();
    p.get = [get](const void* owner) { return detail::ToValue<M>(get(*detail::OwnerCast<T>(owner))); };
    if (set) {
      p.set = [set](void* owner, const Value& v) { set(*detail::OwnerCast<T>(owner), detail::PropFromValue<M>(v)); };
    }
    info_->properties.push_back(std::move(p));
    return *this;
  }

  template <class C, class R>
  TypeBuilder& Op(const std::string& name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    info_->operations.push_back(OperationInfo{name, ArgKind::None, [fn](Component& c, const Value&) {
                                                (static_cast<C*>(static_cast<T*>(&c))->*fn)();
                                              }});
    return *this;
  }
  template <class C, class R>
  TypeBuilder& Op(const std::string& name, R (C::*fn)() const) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    info_->operations.push_back(OperationInfo{name, ArgKind::None, [fn](Component& c, const Value&) {
                                                (static_cast<C*>(static_cast<T*>(&c))->*fn)();
                                              }});
    return *this;
  }
  template <class C, class R, class A>
  TypeBuilder& Op(const std::string& name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    info_->operations.push_back(OperationInfo{name, detail::ArgKindOf<A>(), [fn](Component& c, const Value& v) {
                                                (static_cast<C*>(static_cast<T*>(&c))->*fn)(detail::FromValue<A>(v));
                                              }});
    return *this;
  }

  // Fields, properties and operations of a registered base type are found through it.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_->base = TypeRegistry::Get().Find(typeid(B));
    return *this;
  }

  TypeInfo& info() { return *info_; }

 private:
  TypeInfo* info_;
};

namespace detail {
template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};
}  // namespace detail

template <class T>
TypeBuilder<T> TypeRegistry::RegisterComponent(const std::string& name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = Add(TypeInfo::Kind::Component, name, typeid(T));
  info.hooks = HooksOf<T>();
  if constexpr (std::is_default_constructible_v<T>) {
    info.makeComponent = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
  }
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  TypeBuilder<T> builder(info);
  if constexpr (detail::HasDescribe<T>::value) T::Describe(builder);
  return builder;
}

template <class T>
TypeBuilder<T> TypeRegistry::RegisterAsset(const std::string& name) {
  static_assert(std::is_base_of_v<Asset, T>);
  TypeInfo& info = Add(TypeInfo::Kind::Asset, name, typeid(T));
  info.makeAsset = [] { return std::static_pointer_cast<Asset>(std::make_shared<T>()); };
  TypeBuilder<T> builder(info);
  if constexpr (detail::HasDescribe<T>::value) T::Describe(builder);
  return builder;
}

template <class T>
TypeBuilder<T> TypeRegistry::RegisterStruct(const std::string& name) {
  TypeInfo& info = Add(TypeInfo::Kind::Struct, name, typeid(T));
  TypeBuilder<T> builder(info);
  if constexpr (detail::HasDescribe<T>::value) T::Describe(builder);
  return builder;
}

}  // namespace engine
