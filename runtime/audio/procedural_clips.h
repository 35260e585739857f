// Sounds made in code, so the game has its shots, steps, groans and music without recordings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime::audio {

// The generators a clip may name: "shot", "click", "beep", "noise", "silence", "groan", "door",
// "music" and "ambience" (wind; loops that repeat seamlessly), "footstep-<Surface>" for the surfaces
// Metal, Tree (wood), Grass, Dirt, Water and Concrete; the shooter's "shot-pistol", "shot-rifle",
// "shot-shotgun", "reload", "magazine-out", "magazine-in", "slide", "empty-click", "grenade-pin",
// "grenade-throw", "explosion", "shell-casing", "impact-<Surface>" for Concrete, Brick, Metal, Wood,
// Dirt, Flesh and Glass; "zombie-attack", "zombie-hurt", "player-pain", "door-open", "door-close"
// and "pickup". Names are compared exactly.
bool IsKnownGenerator(const std::string& generator);
std::vector<std::string> GeneratorNames();
// How long a generated clip lasts when content gives no length (1 s for an unknown name).
float GeneratorLength(const std::string& generator);

// Mono 16-bit PCM of `seconds` at `sampleRate`. The same name and variant always give the same
// samples; another variant is another take (other noise, a little other pitch).
// An unknown generator or a bad length gives silence-free nothing: an empty vector (and a warning).
std::vector<int16_t> GeneratePcm(const std::string& generator, float seconds, int sampleRate, int variant = 0);

// Where a positional sound sits for the listener: 0..1 loudness and pan -1 (left) .. 1 (right).
struct Placement {
  float gain = 1.f;
  float pan = 0.f;
};
struct Vec3f {
  float x = 0, y = 0, z = 0;
};
// Loudness falls off as 1/distance past `minDistance` and reaches 0 at `maxDistance`;
// spatialBlend 0 is flat (full, centred), 1 fully positional.
Placement PlaceSound(Vec3f listener, Vec3f listenerRight, Vec3f source, float spatialBlend,
                     float minDistance = 1.f, float maxDistance = 50.f);

}  // namespace runtime::audio
