// Forward declarations of the engine's types, for headers that only name them: a component's
// header declares `static void Describe(engine::TypeBuilder<T>&)` with this, and only its .cpp
// includes the whole registry.
#pragma once

namespace engine {

class Object;
class Component;
class Transform;
class GameObject;
class Asset;
template <class T>
class Ref;

struct EventCall;
struct EventList;
struct TemplateRef;

template <class T>
class TypeBuilder;
class TypeRegistry;
struct TypeInfo;
struct TypeDesc;
struct FieldInfo;
struct PropertyInfo;
struct OperationInfo;
struct EnumInfo;

}  // namespace engine
