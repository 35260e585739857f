// Every type the game's content may use, described to the type registry.
#pragma once

namespace app {
// The runtime's own types (Transform) and the game's. Safe to call more than once.
void RegisterGameTypes();
}  // namespace app
