// Seeding of the game's one random source, so that a headless run repeats exactly.
#pragma once

#include <cstdint>

namespace runtime::random {
void Seed(std::uint32_t seed);
}
