// Types the runtime itself describes to the registry (Transform).
#pragma once

namespace runtime {
void RegisterBuiltinTypes();
}
