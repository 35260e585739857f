// An ordered list of calls that content wires up: each names a target object, optionally one of
// its component types, a scripting operation and an optional argument. Showing and hiding an
// object is the operation "SetActive" with no component.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/value.h"

namespace engine {

struct EventCall {
  Ref<GameObject> target;
  std::string component;  // type name; empty for the object's own operations
  std::string operation;
  Value arg;
};

struct EventList {
  std::vector<EventCall> calls;

  bool empty() const { return calls.empty(); }
  // Fires every call in order; an empty list does nothing. A call whose target was destroyed
  // or lacks the operation is skipped with a warning.
  void Invoke() const;
};

// A call by name on a component, as an event list makes it. False (with a warning) when the
// component's type has no such operation or the argument does not fit.
bool CallOperation(Component& component, const std::string& operation, const Value& arg = {});
// The same on an object: "SetActive" on the object itself, or the first component of type
// `componentType` (any component having the operation when empty).
bool CallOperation(GameObject& object, const std::string& componentType, const std::string& operation,
                   const Value& arg = {});

}  // namespace engine
