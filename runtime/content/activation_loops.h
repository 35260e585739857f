// Event lists that show and hide objects from the enable and disable events their own showing and
// hiding sets off, in a loop (enable events that hide an object, disable events that show it
// again). The game breaks such loops at run time; the checker warns about the ones it can see.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace runtime::content {

struct ActivationLoop {
  engine::GameObject* object = nullptr;  // whose event list makes the change that closes the loop
  std::string field;                     // "EventTriggers.OnDisableEvents"
  engine::GameObject* target = nullptr;  // the object switched back and forth
  bool active = false;                   // what that call switches it to
};

// One entry per loop, in scene order of the objects. Looks at event-list fields that their type
// marks as fired on enable or on disable, and at their "SetActive" calls.
std::vector<ActivationLoop> FindActivationLoops(const std::vector<engine::GameObject*>& roots);

}  // namespace runtime::content
