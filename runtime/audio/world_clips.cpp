// The living and the level: zombies attacking and hurt, the player's pain, doors and pickups.
// Zombie groans and footsteps are the older voice generators in procedural_clips.cpp.
#include "runtime/audio/generators.h"

namespace runtime::audio {
namespace {

using synth::Clip;

// A claw through the air, with a snarl behind it.
void ZombieAttack(Clip& c) {
  c.Burst(0.f, 0.7f, 9.f, 0.3f, false, 0.12f);
  c.Voiced(0.02f, 0.5f, 140.f * c.Pitch(), 110.f * c.Pitch(), 0.3f, 6.f, 0.04f, 1.f);
  c.FadeOut(0.05f);
}
// A hit zombie: a harsh cry falling away.
void ZombieHurt(Clip& c) {
  c.Voiced(0.f, 0.8f, 170.f * c.Pitch(), 90.f * c.Pitch(), 0.5f, 4.f, 0.02f, 0.6f);
  c.Burst(0.f, 0.2f, 6.f, 0.2f);
  c.FadeOut(0.05f);
}
void PlayerPain(Clip& c) {
  c.Voiced(0.f, 0.8f, 230.f * c.Pitch(), 150.f * c.Pitch(), 0.3f, 6.f, 0.015f, 0.25f);
  c.Burst(0.f, 0.2f, 10.f, 0.3f);
  c.FadeOut(0.04f);
}
// The latch, then the hinge's creak as the door swings.
void DoorOpen(Clip& c) {
  c.Click(0.f, 0.6f, 1400.f);
  c.Voiced(0.08f, 0.35f, 180.f, 320.f, c.length, 1.5f, 0.1f, 1.f);
  c.FadeOut(0.15f);
}
// A short creak, the thud of the door in its frame and the latch.
void DoorClose(Clip& c) {
  const float shut = 0.55f * c.length;
  c.Voiced(0.f, 0.3f, 300.f, 220.f, shut, 4.f, 0.05f, 1.f);
  c.Tone(shut, 0.9f, 90.f, 60.f, 0.05f, 14.f);
  c.Burst(shut, 0.5f, 25.f, 0.2f);
  c.Click(shut + 0.03f, 0.6f, 1700.f);
  c.FadeOut(0.05f);
}
// Two rising notes.
void Pickup(Clip& c) {
  c.Click(0.f, 0.3f, 3000.f);
  c.Tone(0.f, 0.5f, 880.f, 880.f, 0.f, 10.f);
  c.Tone(0.08f, 0.5f, 1320.f, 1320.f, 0.f, 9.f);
  c.FadeOut(0.05f);
}

constexpr Generator kWorldGenerators[] = {
    {"zombie-attack", 0.55f, 0.8f, ZombieAttack}, {"zombie-hurt", 0.6f, 0.8f, ZombieHurt},
    {"player-pain", 0.45f, 0.8f, PlayerPain},     {"door-open", 1.2f, 0.6f, DoorOpen},
    {"door-close", 0.9f, 0.8f, DoorClose},        {"pickup", 0.35f, 0.6f, Pickup},
};

}  // namespace

std::span<const Generator> WorldGenerators() { return kWorldGenerators; }

}  // namespace runtime::audio
