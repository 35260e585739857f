// What guns and what they hit sound like. Every shot is a bright crack over a low thump and a
// noisy body, all dying away; the bigger the gun, the deeper and longer each layer.
#include "runtime/audio/generators.h"

namespace runtime::audio {
namespace {

using synth::Clip;

void Shot(Clip& c, float crackDecay, float bodyDecay, float bodyTone, float thumpFrom, float thumpTo, float thumpDecay) {
  c.Burst(0.f, 1.f, crackDecay, 0.9f, true);
  c.Burst(0.f, 0.7f, bodyDecay, bodyTone);
  c.Tone(0.f, 0.9f, thumpFrom, thumpTo, 0.1f, thumpDecay);
  c.FadeOut(0.03f);
}
void ShotPistol(Clip& c) { Shot(c, 45.f, 16.f, 0.15f, 180.f, 70.f, 22.f); }
void ShotRifle(Clip& c) { Shot(c, 38.f, 12.f, 0.2f, 140.f, 55.f, 18.f); }
void ShotShotgun(Clip& c) { Shot(c, 28.f, 6.f, 0.08f, 95.f, 38.f, 8.f); }

// The three moves of a reload, each a few clicks of metal parts; `at` in seconds.
void MagazineOutAt(Clip& c, float at) {
  c.Click(at + 0.02f, 0.7f, 1800.f);
  c.Burst(at + 0.05f, 0.25f, 25.f, 0.3f);
  c.Click(at + 0.18f, 0.4f, 900.f);
}
void MagazineInAt(Clip& c, float at) {
  c.Burst(at, 0.2f, 30.f, 0.4f);
  c.Click(at + 0.12f, 0.9f, 1500.f);
  c.Click(at + 0.14f, 0.5f, 2400.f);
}
void SlideAt(Clip& c, float at) {
  c.Click(at + 0.02f, 0.6f, 2200.f);
  c.Burst(at + 0.03f, 0.3f, 18.f, 0.5f, true);
  c.Click(at + 0.22f, 1.f, 1300.f);
  c.Ring(at + 0.22f, 0.2f, 3100.f, 25.f, {1.f, 1.5f});
}
void MagazineOut(Clip& c) { MagazineOutAt(c, 0.f); }
void MagazineIn(Clip& c) { MagazineInAt(c, 0.f); }
void Slide(Clip& c) { SlideAt(c, 0.f); }
// A whole reload spread over the clip's length, which the firearm takes as its reload time.
void Reload(Clip& c) {
  MagazineOutAt(c, 0.05f * c.length);
  MagazineInAt(c, 0.42f * c.length);
  SlideAt(c, 0.72f * c.length);
  c.FadeOut(0.02f);
}

void EmptyClick(Clip& c) {
  c.Click(0.005f, 0.8f, 2600.f);
  c.Tone(0.005f, 0.2f, 900.f, 900.f, 0.f, 90.f);
}
void GrenadePin(Clip& c) {
  c.Click(0.02f, 0.6f, 2000.f);
  c.Ring(0.03f, 0.5f, 3400.f, 12.f, {1.f, 2.3f, 4.1f});
  c.Click(0.25f, 0.5f, 1500.f);  // the lever flies off
  c.Ring(0.25f, 0.3f, 2600.f, 20.f, {1.f, 2.7f});
  c.FadeOut(0.03f);
}
void GrenadeThrow(Clip& c) {
  c.Burst(0.f, 0.8f, 9.f, 0.25f, false, 0.15f);  // a whoosh swelling and fading
  c.FadeOut(0.05f);
}
// A deep falling boom, the blast's crack and a long rumbling tail of low noise.
void Explosion(Clip& c) {
  c.Tone(0.f, 1.f, 70.f, 28.f, 0.5f, 1.6f, 0.005f);
  c.Burst(0.f, 0.7f, 9.f, 0.9f, true);
  c.Burst(0.f, 1.2f, 1.f, 0.04f, false, 0.01f);
  c.Burst(0.05f, 0.3f, 3.f, 0.3f);  // debris
  c.FadeOut(0.3f);
}

// Small bounces of brass on the ground, each quieter and sooner than the last.
void ShellCasing(Clip& c) {
  float at = 0.f, gain = 1.f, gap = 0.12f + 0.02f * c.Random();
  for (int bounce = 0; bounce < 4; ++bounce) {
    c.Ring(at, gain, 4200.f * c.Pitch(), 28.f, {1.f, 1.63f, 2.71f});
    c.Burst(at, 0.3f * gain, 300.f, 0.9f, true);
    at += gap;
    gap *= 0.65f;
    gain *= 0.5f;
  }
  c.FadeOut(0.02f);
}

void ImpactConcrete(Clip& c) {
  c.Burst(0.f, 1.f, 60.f, 0.8f, true);
  c.Burst(0.f, 0.5f, 25.f, 0.25f);
  c.Tone(0.f, 0.4f, 220.f, 160.f, 0.03f, 40.f);
  c.FadeOut(0.02f);
}
void ImpactBrick(Clip& c) {
  c.Burst(0.f, 0.8f, 50.f, 0.5f, true);
  c.Burst(0.f, 0.6f, 20.f, 0.15f);
  c.Tone(0.f, 0.5f, 160.f, 110.f, 0.04f, 30.f);
  c.Burst(0.06f, 0.2f, 30.f, 0.4f);  // crumbs falling
  c.FadeOut(0.02f);
}
// Metal rings on long after the hit.
void ImpactMetal(Clip& c) {
  c.Click(0.f, 0.8f, 2000.f);
  c.Ring(0.f, 0.8f, 820.f * c.Pitch(), 5.f, {1.f, 2.32f, 3.95f, 5.41f});
  c.FadeOut(0.05f);
}
// A hollow knock: the board's few low resonances.
void ImpactWood(Clip& c) {
  c.Burst(0.f, 0.5f, 70.f, 0.5f, true);
  c.Ring(0.f, 0.8f, 240.f * c.Pitch(), 18.f, {1.f, 2.1f, 3.3f});
  c.Tone(0.f, 0.4f, 120.f, 110.f, 0.f, 25.f);
  c.FadeOut(0.02f);
}
void ImpactDirt(Clip& c) {
  c.Tone(0.f, 0.8f, 90.f, 60.f, 0.05f, 25.f);
  c.Burst(0.f, 0.6f, 22.f, 0.08f);
  c.Burst(0.02f, 0.2f, 15.f, 0.2f);  // soil spraying
  c.FadeOut(0.02f);
}
// A wet thud: a soft low blow and a short falling squelch.
void ImpactFlesh(Clip& c) {
  c.Tone(0.f, 0.9f, 110.f, 70.f, 0.06f, 20.f);
  c.Burst(0.f, 0.5f, 18.f, 0.12f);
  c.Tone(0.015f, 0.25f, 500.f, 250.f, 0.08f, 25.f);
  c.Burst(0.01f, 0.25f, 30.f, 0.6f);
  c.FadeOut(0.02f);
}
// A crash of bright noise, then shards tinkling down one after another.
void ImpactGlass(Clip& c) {
  c.Burst(0.f, 0.8f, 25.f, 0.95f, true);
  for (int shard = 0; shard < 12; ++shard) {
    const float at = 0.2f * (c.Random() + 1.f);
    const float base = 4200.f + 1800.f * c.Random();
    c.Ring(at, 0.25f, base, 28.f + 6.f * c.Random(), {1.f, 1.41f});
  }
  c.FadeOut(0.03f);
}

constexpr Generator kWeaponGenerators[] = {
    {"shot-pistol", 0.35f, 0.9f, ShotPistol},
    {"shot-rifle", 0.4f, 0.95f, ShotRifle},
    {"shot-shotgun", 0.8f, 0.95f, ShotShotgun},
    {"reload", 1.5f, 0.7f, Reload},
    {"magazine-out", 0.3f, 0.6f, MagazineOut},
    {"magazine-in", 0.3f, 0.7f, MagazineIn},
    {"slide", 0.4f, 0.7f, Slide},
    {"empty-click", 0.15f, 0.6f, EmptyClick},
    {"grenade-pin", 0.5f, 0.6f, GrenadePin},
    {"grenade-throw", 0.45f, 0.5f, GrenadeThrow},
    {"explosion", 2.2f, 0.95f, Explosion},
    {"shell-casing", 0.5f, 0.4f, ShellCasing},
    {"impact-Concrete", 0.4f, 0.8f, ImpactConcrete},
    {"impact-Brick", 0.45f, 0.8f, ImpactBrick},
    {"impact-Metal", 0.9f, 0.75f, ImpactMetal},
    {"impact-Wood", 0.4f, 0.8f, ImpactWood},
    {"impact-Dirt", 0.35f, 0.75f, ImpactDirt},
    {"impact-Flesh", 0.4f, 0.8f, ImpactFlesh},
    {"impact-Glass", 0.7f, 0.7f, ImpactGlass},
};

}  // namespace

std::span<const Generator> WeaponGenerators() { return kWeaponGenerators; }

}  // namespace runtime::audio
