// Scenario steps that act on the widgets the way a player's pointer does.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/session/session.h"

namespace runtime::scenario {

// {"drag": "/Canvas/Levels:ScrollRect", "delta": [-150, 0], "seconds": 0.2, "steps": 5}:
// begins a drag on the scroll view, moves it by delta/steps `steps` times with frames between
// the moves so that `seconds` of frame time pass from the first move to the end, then ends it.
// Returns the reason when the step cannot be carried out, empty when it ran.
std::string RunDrag(Session& session, const nlohmann::ordered_json& value, const nlohmann::ordered_json& step);

}  // namespace runtime::scenario
