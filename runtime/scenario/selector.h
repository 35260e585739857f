// Selectors: how a scenario names something in the running scene.
//
//   Type                     the first enabled component of that type in scene order (the first
//                            of that type when none is enabled)
//   /Root/Child:Type         a component of the object at that path (names from the scene root)
//   /Root/Child              the object itself
//   .field                   a registered field or property; on an object: name, tag, layer,
//                            activeSelf, activeInHierarchy; on a vector: x, y, z (w); on a list: Count
//   [index]                  an element of a list field
//   :Type                    the component of that type on the same object as what stands to the
//                            left: a component, or the object or component a reference field names
//
//   GameManager.Player:Transform.position      level.Levels[2]:Button.interactable
#pragma once

#include <string>
#include <string_view>

#include "engine/registry.h"
#include "runtime/core/world.h"

namespace runtime::scenario {

// What a selector reached.
struct Target {
  enum class Kind { None, Object, Component, Field, Value };
  Kind kind = Kind::None;  // None: a reference that names nothing
  engine::GameObject* object = nullptr;
  engine::Component* component = nullptr;
  const engine::TypeInfo* type = nullptr;  // Component: its registered type
  void* address = nullptr;                 // Field
  const engine::TypeDesc* desc = nullptr;  // Field
  engine::Value value;                     // Value: a computed property
  const engine::PropertyInfo* property = nullptr;  // Value: the property it was read from, if any
};

struct Selection {
  bool found = false;
  // The selector itself is wrong (its syntax, an unknown type or field): waiting will not help.
  bool broken = false;
  std::string error;  // when not found
  Target target;
};

Selection Select(const World& world, std::string_view selector);

// Where a reference, component or object leads: the object or component it names. A field that
// is not a reference is returned as it is.
Target FollowReference(const Target& target);

// "/Root/Child" of an object.
std::string ObjectPath(const engine::GameObject& object);
// The first object at that path, inactive ones included; none when nothing is there.
engine::GameObject* FindByPath(const World& world, std::string_view path, std::string* error = nullptr);

// Whether the object (active in the hierarchy) or component (active and enabled) a target names
// is showing. False with `error` set when it names neither.
bool ActiveOf(const Target& target, bool* active, std::string* error);
// The text a target shows: a string field or property itself, or the "text" field of the widget
// (component) it names or of the first component on the object it names that has one.
bool TextOf(const Target& target, std::string* text, std::string* error);

}  // namespace runtime::scenario
