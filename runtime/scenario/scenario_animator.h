// The "animator" expectation: an animator's current state per layer and its parameters.
#pragma once

#include <vector>

#include "runtime/scenario/runner.h"

namespace runtime::scenario {

// {"/Door": {"state": "Open", "state:Upper": "Aim", "bool:isOpen": true, "float:Forward": 0.5}}
void CheckAnimator(CheckContext& ctx, const json& value, std::vector<Check>& out);

}  // namespace runtime::scenario
