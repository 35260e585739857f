// A scenario step that writes a value straight into the running scene, as a tester pokes a
// field in an editor: {"assign": {"/Arena/Zombie/Agent:Transform.position": [1, 0, 2],
// "/Arena/Zombie:EnemyHealthDamage.Damage[2]": 1}}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/session/session.h"

namespace runtime::scenario {

// Writes each selector's value: a bool, number, string, vector or enum field (a list element
// too), or a property that can be set. Returns the reason when one cannot be written (nothing
// after it is written), empty when all were.
std::string RunAssign(Session& session, const nlohmann::ordered_json& value);

}  // namespace runtime::scenario
