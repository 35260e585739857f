// Registers the enemies' component types.
#pragma once

namespace enemies {
void RegisterTypes();
}
