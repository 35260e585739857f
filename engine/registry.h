// The type registry: each component, asset and plain data type describes itself once (its name,
// its fields, its scripting operations). The content loader, event lists, the scenario runner
// and the content checker all work from this one description.
//
//   void Door::Describe(engine::TypeBuilder<Door>& t) {
//     OUTBREAK_FIELDS(t, openSpeed, onOpened)      // each member named once
//         .Property("isOpen", &Door::IsOpen)         // a getter; (name, &Door::SetX, &Door::X) adds a setter
//         .Op("Open", &Door::Open);
//   }
//   engine::TypeRegistry::Get().RegisterComponent<Door>("Door");   // calls Door::Describe
//
// Fields whose name begins with '_' are working state: scenarios read them, but content cannot
// set them and copies of objects start them afresh. OUTBREAK_STATE marks other members so,
// OUTBREAK_AUTHORED keeps a '_' member authored. Operations take bool, int, float, strings,
// vectors, objects, components (content names the object that carries one) and registered
// enumerations (content gives the value's name).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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
  bool working = false;  // readable, never set by content, not copied with its object
  Fired fired = Fired::Elsewhere;
};

// Whether a field holds authored data or working state; ByName: working when it begins with '_'.
enum class FieldUse { ByName, Authored, Working };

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
struct ComponentArg {
  static constexpr bool value = false;
};
template <class C>
struct ComponentArg<C*> {
  static constexpr bool value = std::is_base_of_v<Component, C>;
  using Target = C;
};
template <class C>
struct ComponentArg<Ref<C>> {
  static constexpr bool value = std::is_base_of_v<Component, C>;
  using Target = C;
};

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string> || std::is_enum_v<D>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, Vec3>) return ArgKind::Vec3;
  else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>) return ArgKind::Object;
  else if constexpr (ComponentArg<D>::value) return ArgKind::Object;
  else static_assert(sizeof(D) == 0, "operations take bool, int, float, std::string, Vec3, an enum, GameObject* or a component");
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

// Operation arguments that need the receiver and the operation for their messages. False when
// the argument does not fit (the message is logged) and the operation must not run.
bool EnumArg(const Component& receiver, const std::string& op, std::type_index type, const Value& v, int& out);
void ReportMissingComponent(const Component& receiver, const std::string& op, const GameObject& holder,
                            std::type_index wanted);

template <class A>
bool ReadArg(const Component& receiver, const std::string& op, const Value& v, std::remove_cvref_t<A>& out) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_enum_v<D>) {
    int i = 0;
    if (!EnumArg(receiver, op, typeid(D), v, i)) return false;
    out = static_cast<D>(i);
  } else if constexpr (ComponentArg<D>::value) {
    // Content names the object; none passes none on, so the operation reports it as it would.
    using C = typename ComponentArg<D>::Target;
    GameObject* holder = AsObject(v);
    C* c = holder ? holder->GetComponent<C>() : nullptr;
    if (holder && !c) {
      ReportMissingComponent(receiver, op, *holder, typeid(C));
      return false;
    }
    out = D(c);
  } else {
    out = FromValue<A>(v);
  }
  return true;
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
  } else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<M>>>) {
    return Ref<GameObject>(m ? &m->gameObject() : nullptr);  // a component reads as its object
  } else if constexpr (std::is_enum_v<M>) {
    return static_cast<int>(m);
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
  else if constexpr (std::is_enum_v<M>) return ArgKind::Int;
  else if constexpr (std::is_pointer_v<M>) return ArgKind::Object;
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

namespace detail {
template <class F>
struct MemberFn;
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr size_t arity = sizeof...(A);
  using Arg = std::tuple_element_t<0, std::tuple<A..., void>>;
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

bool IsWorkingName(std::string_view name);
void ReportUnregisteredBase(const TypeInfo& type);
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  using Type = T;
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  template <class C, class M>
  TypeBuilder& Field(const std::string& name, M C::*member, FieldUse use = FieldUse::ByName) {
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    const bool working = use == FieldUse::Working || (use == FieldUse::ByName && detail::IsWorkingName(name));
    info_->fields.push_back(FieldInfo{name, &DescOf<M>(),
                                      [member](void* owner) -> void* {
                                        return &(static_cast<C*>(detail::OwnerCast<T>(owner))->*member);
                                      },
                                      working});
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

  // A read-only value through a const member function: Property("isOpen", &Door::IsOpen).
  template <class G>
    requires std::is_member_function_pointer_v<G>
  TypeBuilder& Property(const std::string& name, G get) {
    return AddProperty<G, std::nullptr_t>(name, get, nullptr);
  }
  // Setter first, as in EnTT: Property("time", &AudioSource::SetTime, &AudioSource::time).
  template <class S, class G>
    requires std::is_member_function_pointer_v<S> && std::is_member_function_pointer_v<G>
  TypeBuilder& Property(const std::string& name, S set, G get) {
    return AddProperty<G, S>(name, get, set);
  }

  // An operation with no or one argument; the result, if any, is dropped.
  template <class F>
    requires std::is_member_function_pointer_v<F>
  TypeBuilder& Op(const std::string& name, F fn) {
    using Fn = detail::MemberFn<F>;
    using C = typename Fn::Class;
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    static_assert(Fn::arity <= 1, "operations take no or one argument");
    OperationInfo op{name, ArgKind::None, {}};
    if constexpr (Fn::arity == 0) {
      op.call = [fn](Component& c, const Value&) { (Self<C>(c).*fn)(); };
    } else {
      using A = typename Fn::Arg;
      op.arg = detail::ArgKindOf<A>();
      op.call = [fn, name](Component& c, const Value& v) {
        std::remove_cvref_t<A> arg{};
        if (detail::ReadArg<A>(c, name, v, arg)) (Self<C>(c).*fn)(std::move(arg));
      };
    }
    info_->operations.push_back(std::move(op));
    return *this;
  }

  // Fields, properties and operations of a registered base type are found through it. The base
  // must be registered first; naming it earlier is reported and leaves the type without a base.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_->base = TypeRegistry::Get().Find(typeid(B));
    if (!info_->base) detail::ReportUnregisteredBase(*info_);
    return *this;
  }

  TypeInfo& info() { return *info_; }

 private:
  template <class C>
  static C& Self(Component& c) {
    return *static_cast<C*>(static_cast<T*>(&c));
  }

  template <class G, class S>
  TypeBuilder& AddProperty(const std::string& name, G get, S set) {
    using M = std::remove_cvref_t<typename detail::MemberFn<G>::Result>;
    using C = typename detail::MemberFn<G>::Class;
    static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
    PropertyInfo p;
    p.name = name;
    p.kind = detail::PropKindOf<M>();
    p.get = [get](const void* owner) {
      return detail::ToValue<M>((static_cast<const C&>(*detail::OwnerCast<T>(owner)).*get)());
    };
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
      using SC = typename detail::MemberFn<S>::Class;
      static_assert(std::is_base_of_v<SC, T> || std::is_same_v<SC, T>);
      p.set = [set](void* owner, const Value& v) {
        (static_cast<SC&>(*detail::OwnerCast<T>(owner)).*set)(detail::PropFromValue<M>(v));
      };
    }
    info_->properties.push_back(std::move(p));
    return *this;
  }

  TypeInfo* info_;
};

// Field lists that name each member once: OUTBREAK_FIELDS(t, openSpeed, onOpened) registers
// Field("openSpeed", &T::openSpeed) and so on, and returns the builder for chaining.
#define OUTBREAK_FIELDS(t, ...) OUTBREAK_FIELDS_AS_(t, ::engine::FieldUse::ByName, __VA_ARGS__)
#define OUTBREAK_STATE(t, ...) OUTBREAK_FIELDS_AS_(t, ::engine::FieldUse::Working, __VA_ARGS__)
#define OUTBREAK_AUTHORED(t, ...) OUTBREAK_FIELDS_AS_(t, ::engine::FieldUse::Authored, __VA_ARGS__)

#define OUTBREAK_FIELDS_AS_(t, use, ...) (t) __VA_OPT__(OUTBREAK_EXPAND_(OUTBREAK_FIELD_EACH_(t, use, __VA_ARGS__)))
#define OUTBREAK_FIELD_EACH_(t, use, m, ...) \
  .Field(#m, &::engine::detail::BuilderType<decltype(t)>::m, use) \
      __VA_OPT__(OUTBREAK_FIELD_AGAIN_ OUTBREAK_PARENS_(t, use, __VA_ARGS__))
#define OUTBREAK_FIELD_AGAIN_() OUTBREAK_FIELD_EACH_
#define OUTBREAK_PARENS_ ()
#define OUTBREAK_EXPAND_(...) OUTBREAK_EXPAND3_(OUTBREAK_EXPAND3_(OUTBREAK_EXPAND3_(OUTBREAK_EXPAND3_(__VA_ARGS__))))
#define OUTBREAK_EXPAND3_(...) OUTBREAK_EXPAND2_(OUTBREAK_EXPAND2_(OUTBREAK_EXPAND2_(OUTBREAK_EXPAND2_(__VA_ARGS__))))
#define OUTBREAK_EXPAND2_(...) OUTBREAK_EXPAND1_(OUTBREAK_EXPAND1_(OUTBREAK_EXPAND1_(OUTBREAK_EXPAND1_(__VA_ARGS__))))
#define OUTBREAK_EXPAND1_(...) __VA_ARGS__

namespace detail {
template <class B>
using BuilderType = typename std::remove_reference_t<B>::Type;
}  // namespace detail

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
