// Describes this folder's component types to the type registry.
#pragma once

namespace impacts {
void RegisterTypes();
}
