// The table of generated sounds that clips may name, split by what they belong to.
#pragma once

#include <span>

#include "runtime/audio/clip_synth.h"

namespace runtime::audio {

struct Generator {
  const char* name;
  float defaultLength;  // seconds, when the clip gives none
  float peak;           // the loudest sample is scaled to this; 0 leaves the level as made
  void (*make)(synth::Clip&);
};

// Shots, reloads, grenades, explosions, casings and impacts per surface (weapon_clips.cpp).
std::span<const Generator> WeaponGenerators();
// Zombies, the player's pain, doors and pickups (world_clips.cpp).
std::span<const Generator> WorldGenerators();

}  // namespace runtime::audio
