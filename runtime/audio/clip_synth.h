// Building blocks of the generated sounds: a clip is a float buffer that layers of noise, tones
// and rings are added into, each starting at its own moment and dying away on its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace runtime::audio::synth {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// A small deterministic noise source: the same clip sounds the same every run.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
  }
};

// The samples of one clip being made. `variant` picks another take of the same sound: other noise
// and a slightly other pitch, so that repeated steps or groans do not sound copied.
class Clip {
 public:
  Clip(size_t count, int rate, float length, int variant)
      : samples(count, 0.f), rate(rate), length(length), variant(variant),
        noise{12345u + 7919u * static_cast<uint32_t>(variant)} {}

  std::vector<float> samples;
  const int rate;
  const float length;
  const int variant;
  Noise noise;

  // 1 for variant 0; other variants step a few percent up and down.
  float Pitch() const {
    static constexpr float kSteps[] = {1.f, 0.94f, 1.07f, 0.88f, 1.12f};
    return kSteps[static_cast<unsigned>(variant) % 5u];
  }
  float Random() { return noise.Next(); }  // -1..1

  // Noise from `at` on, dying away by exp(-decay·t). `tone` 0..1 is how much of the high end
  // survives a one-pole low-pass; `bright` takes the low end away instead (a crack, a hiss).
  void Burst(float at, float gain, float decay, float tone, bool bright = false, float attack = 0.001f) {
    float low = 0.f;
    Each(at, [&](float t) {
      const float n = Random();
      low += (n - low) * tone;
      return (bright ? n - low : low) * gain * Envelope(t, attack, decay);
    });
  }
  // A sine gliding from `from` to `to` Hz over `glide` seconds, dying away by exp(-decay·t).
  void Tone(float at, float gain, float from, float to, float glide, float decay, float attack = 0.002f) {
    float phase = 0.f;
    Each(at, [&](float t) {
      const float k = glide > 0.f ? std::min(1.f, t / glide) : 1.f;
      phase += kTau * (from + (to - from) * k) / static_cast<float>(rate);
      return std::sin(phase) * gain * Envelope(t, attack, decay);
    });
  }
  // A struck body: a few inharmonic partials over `base` Hz, higher ones dying faster.
  void Ring(float at, float gain, float base, float decay, std::initializer_list<float> ratios) {
    int i = 0;
    for (float r : ratios) {
      Tone(at, gain / static_cast<float>(1 + i), base * r, base * r, 0.f, decay * (1.f + 0.6f * i), 0.0005f);
      ++i;
    }
  }
  // A mechanical click: a very short bright tick and the small ring of the part that clicked.
  void Click(float at, float gain, float ringHz) {
    Burst(at, gain, 400.f, 0.9f, true, 0.0002f);
    Ring(at, gain * 0.5f, ringHz, 60.f, {1.f, 2.76f});
  }
  // A rough voice (a groan, a grunt, a creak): a few harmonics over a pitch gliding from `from` to
  // `to` Hz, its pitch and loudness shaken by slow noise as much as `rough` (0..1) says.
  void Voiced(float at, float gain, float from, float to, float glide, float decay, float attack, float rough) {
    float phase = 0.f, wobble = 0.f;
    Each(at, [&](float t) {
      wobble += (Random() - wobble) * 0.002f;
      const float k = glide > 0.f ? std::min(1.f, t / glide) : 1.f;
      phase += kTau * (from + (to - from) * k) * (1.f + rough * 8.f * wobble) / static_cast<float>(rate);
      const float harmonics = std::sin(phase) + 0.5f * std::sin(2.f * phase) + 0.33f * std::sin(3.f * phase) +
                              0.2f * std::sin(4.f * phase);
      return harmonics * (1.f + rough * 20.f * wobble) * gain * Envelope(t, attack, decay);
    });
  }
  // Silence creeping in over the last `seconds`, so no clip ends on a jump.
  void FadeOut(float seconds) {
    const size_t n = std::min(samples.size(), static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < n; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
  }

 private:
  static float Envelope(float t, float attack, float decay) {
    return std::min(1.f, t / attack) * std::exp(-t * decay);
  }
  // Adds f(time since `at`) to every sample from `at` on, until the layer has died away.
  template <class F>
  void Each(float at, F f) {
    const auto start = static_cast<size_t>(std::max(0.f, at) * static_cast<float>(rate));
    for (size_t i = start; i < samples.size(); ++i) samples[i] += f(static_cast<float>(i - start) / static_cast<float>(rate));
  }
};

}  // namespace runtime::audio::synth
