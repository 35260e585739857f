#include "runtime/audio/procedural_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "runtime/audio/generators.h"

namespace runtime::audio {
namespace {

using synth::kTau;

struct Surface {
  const char* generator;
  float lowPass;  // 0..1: how much of the noise's high end survives
  float thump;    // body of the step, Hz (0: none)
  float decay;    // per second
};
constexpr Surface kSurfaces[] = {
    {"footstep-Metal", 0.9f, 420.f, 18.f}, {"footstep-Tree", 0.5f, 180.f, 30.f},
    {"footstep-Grass", 0.35f, 0.f, 22.f},  {"footstep-Dirt", 0.25f, 90.f, 28.f},
    {"footstep-Water", 0.6f, 0.f, 9.f},    {"footstep-Concrete", 0.7f, 140.f, 34.f},
};

const Surface* FindSurface(const std::string& generator) {
  for (const Surface& s : kSurfaces)
    if (generator == s.generator) return &s;
  return nullptr;
}

// One sample in -1..1 at time t of a clip lasting `length` seconds.
class Voice {
 public:
  Voice(const std::string& generator, const synth::Clip& clip)
      : generator_(generator), length_(clip.length), pitch_(clip.Pitch()), noise_(clip.noise) {
    surface_ = FindSurface(generator);
  }
  float Sample(float t) {
    const float n = noise_.Next();
    lowPassed_ += (n - lowPassed_) * (surface_ ? surface_->lowPass : 0.3f);
    if (generator_ == "silence") return 0.f;
    if (generator_ == "beep") return 0.5f * std::sin(kTau * 880.f * t) * Fade(t, 0.01f);
    if (generator_ == "click") return n * std::exp(-t * 120.f) * 0.8f;
    if (generator_ == "noise") return n * 0.3f * Fade(t, 0.02f);
    if (generator_ == "shot") {
      // A crack of bright noise over a falling low thump.
      const float crack = n * std::exp(-t * 35.f);
      const float thump = std::sin(kTau * (120.f - 60.f * t) * t) * std::exp(-t * 12.f);
      return std::clamp(0.9f * crack + 0.6f * thump, -1.f, 1.f);
    }
    if (generator_ == "groan") {
      // A low voice with a wavering pitch and breath.
      const float f = pitch_ * (95.f + 12.f * std::sin(kTau * 2.3f * pitch_ * t));
      phase_ += kTau * f / rate_;
      const float voice = std::sin(phase_) + 0.4f * std::sin(2.f * phase_) + 0.2f * std::sin(3.f * phase_);
      return (0.3f * voice + 0.15f * lowPassed_) * Fade(t, 0.15f);
    }
    if (generator_ == "door") {
      // A creak (a rough rising tone) then the knock of the frame.
      const float creak = std::sin(kTau * (300.f + 200.f * t / length_) * t) * (0.5f + 0.5f * n) * 0.3f;
      const float knockAt = length_ * 0.8f;
      const float knock = t >= knockAt ? std::sin(kTau * 70.f * (t - knockAt)) * std::exp(-(t - knockAt) * 25.f) : 0.f;
      return (t < knockAt ? creak * Fade(t, 0.05f) : 0.f) + 0.8f * knock;
    }
    if (generator_ == "music") {
      // A slow minor arpeggio over a drone. Every note lasts a whole divisor of the loop so the
      // loop's end meets its start.
      static constexpr float kNotes[] = {220.f, 261.63f, 329.63f, 261.63f, 196.f, 246.94f, 293.66f, 246.94f};
      const float note = length_ / 8.f;
      const int index = std::min(7, static_cast<int>(t / note));
      const float local = t - index * note;
      const float env = std::exp(-local * 3.f) * std::min(1.f, local * 200.f);
      const float drone = 0.12f * std::sin(kTau * 110.f * t);
      return 0.25f * std::sin(kTau * kNotes[index] * t) * env + drone;
    }
    if (generator_ == "ambience") {
      // Wind: deep filtered noise swelling twice per loop, so the loop's end meets its start.
      wind_ += (n - wind_) * 0.02f;
      const float swell = 0.6f + 0.4f * std::sin(kTau * 2.f * t / length_);
      return std::clamp(wind_ * 3.f * swell, -1.f, 1.f);
    }
    if (surface_) {
      const float env = std::exp(-t * surface_->decay) * std::min(1.f, t * 400.f);
      const float body = surface_->thump > 0 ? std::sin(kTau * pitch_ * surface_->thump * t) * 0.5f : 0.f;
      const float splash = generator_ == "footstep-Water" ? std::sin(kTau * (600.f + 900.f * n) * t) * 0.2f : 0.f;
      return std::clamp((lowPassed_ * 1.5f + body + splash) * env, -1.f, 1.f);
    }
    return 0.f;
  }
  void SetRate(int rate) { rate_ = static_cast<float>(rate); }

 private:
  // Fades in and out over `edge` seconds so the clip starts and ends without a click.
  float Fade(float t, float edge) const {
    return std::clamp(std::min(t, length_ - t) / edge, 0.f, 1.f);
  }
  std::string generator_;
  float length_;
  float pitch_;
  const Surface* surface_ = nullptr;
  synth::Noise noise_;
  float lowPassed_ = 0.f;
  float wind_ = 0.f;
  float phase_ = 0.f;
  float rate_ = 44100.f;
};

float Dot(Vec3f a, Vec3f b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const std::vector<Generator>& Generators() {
  static const std::vector<Generator> all = [] {
    // The older voice generators have no make function: Voice plays them sample by sample.
    std::vector<Generator> v = {{"shot", 0.4f, 0.f, nullptr},  {"click", 0.05f, 0.f, nullptr},
                                {"beep", 1.f, 0.f, nullptr},   {"noise", 1.f, 0.f, nullptr},
                                {"silence", 1.f, 0.f, nullptr}, {"groan", 1.f, 0.f, nullptr},
                                {"door", 1.f, 0.f, nullptr},   {"music", 1.f, 0.f, nullptr},
                                {"ambience", 1.f, 0.f, nullptr}};
    for (const Surface& s : kSurfaces) v.push_back({s.generator, 0.4f, 0.f, nullptr});
    for (auto more : {WeaponGenerators(), WorldGenerators()}) v.insert(v.end(), more.begin(), more.end());
    return v;
  }();
  return all;
}

const Generator* Find(const std::string& name) {
  for (const Generator& g : Generators())
    if (name == g.name) return &g;
  return nullptr;
}

}  // namespace

bool IsKnownGenerator(const std::string& generator) { return Find(generator) != nullptr; }

std::vector<std::string> GeneratorNames() {
  std::vector<std::string> names;
  for (const Generator& g : Generators()) names.emplace_back(g.name);
  return names;
}

float GeneratorLength(const std::string& generator) {
  const Generator* g = Find(generator);
  return g ? g->defaultLength : 1.f;
}

std::vector<int16_t> GeneratePcm(const std::string& generator, float seconds, int sampleRate, int variant) {
  const Generator* g = Find(generator);
  if (!g) {
    engine::Log::Warning(engine::Log::Str("Audio generator '", generator, "' is unknown; the clip stays silent"));
    return {};
  }
  // Ten minutes is far past any clip the game makes; more is a content mistake.
  if (!(seconds > 0.f) || seconds > 600.f || sampleRate < 8000 || sampleRate > 192000) {
    engine::Log::Warning(engine::Log::Str("Audio generator '", generator, "': length ", seconds, " s at ",
                                          sampleRate, " Hz is not usable; the clip stays silent"));
    return {};
  }
  synth::Clip clip(static_cast<size_t>(seconds * sampleRate), sampleRate, seconds, variant);
  if (g->make) {
    g->make(clip);
  } else {
    Voice voice(generator, clip);
    voice.SetRate(sampleRate);
    for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = voice.Sample(static_cast<float>(i) / sampleRate);
  }
  // Layers add up past full scale; scaling the whole clip keeps its shape where clipping would not.
  float peak = 0.f;
  for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
  const float gain = g->peak > 0.f && peak > 0.f ? g->peak / peak : 1.f;
  std::vector<int16_t> out(clip.samples.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(clip.samples[i] * gain, -1.f, 1.f) * 32767.f));
  return out;
}

Placement PlaceSound(Vec3f listener, Vec3f listenerRight, Vec3f source, float spatialBlend, float minDistance,
                     float maxDistance) {
  const float blend = std::isfinite(spatialBlend) ? std::clamp(spatialBlend, 0.f, 1.f) : 0.f;
  const Vec3f d{source.x - listener.x, source.y - listener.y, source.z - listener.z};
  const float dist = std::sqrt(Dot(d, d));
  if (!std::isfinite(dist)) return {1.f - blend, 0.f};
  minDistance = std::max(minDistance, 1e-3f);
  maxDistance = std::max(maxDistance, minDistance);
  float gain = 1.f;
  if (dist >= maxDistance) {
    gain = 0.f;
  } else if (dist > minDistance) {
    // Inverse distance, eased to zero at the far end so a sound does not cut off with a jump.
    const float inverse = minDistance / dist;
    gain = inverse * (1.f - (dist - minDistance) / (maxDistance - minDistance));
  }
  float pan = 0.f;
  const float rightLength = std::sqrt(Dot(listenerRight, listenerRight));
  if (dist > 1e-4f && rightLength > 1e-6f) pan = std::clamp(Dot(d, listenerRight) / (dist * rightLength), -1.f, 1.f);
  return {(1.f - blend) + blend * gain, blend * pan};
}

}  // namespace runtime::audio
