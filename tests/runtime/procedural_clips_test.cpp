// Every generated sound: usable as made, the same each run, and shaped like what it stands for.
// Nobody listens in a test, so the shapes are read off the envelope (loudness over time) and the
// zero crossings (how bright a sound is).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "runtime/audio/procedural_clips.h"
#include "runtime/content/content_library.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/log_buffer.h"

namespace {

using runtime::audio::GeneratePcm;
using runtime::audio::GeneratorLength;
using runtime::audio::GeneratorNames;

constexpr int kRate = 44100;

struct Sound {
  std::vector<int16_t> pcm;
  float seconds() const { return static_cast<float>(pcm.size()) / kRate; }
  // Root mean square in -1..1 units over [from, to) seconds.
  float Rms(float from, float to) const {
    const auto a = static_cast<size_t>(std::max(0.f, from) * kRate);
    const auto b = std::min(pcm.size(), static_cast<size_t>(to * kRate));
    if (b <= a) return 0.f;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)) / 32767.0);
  }
  // The end of the last 20 ms window still within 20 dB of the loudest one: how long it sounds.
  float Duration() const {
    constexpr float kWindow = 0.02f;
    float loudest = 0.f, last = 0.f;
    for (float t = 0; t < seconds(); t += kWindow) loudest = std::max(loudest, Rms(t, t + kWindow));
    for (float t = 0; t < seconds(); t += kWindow)
      if (Rms(t, t + kWindow) > 0.1f * loudest) last = t + kWindow;
    return last;
  }
  // Sign changes per second over the first `span` seconds: higher is brighter.
  float Crossings(float span) const {
    const auto n = std::min(pcm.size(), static_cast<size_t>(span * kRate));
    int changes = 0;
    for (size_t i = 1; i < n; ++i) changes += (pcm[i - 1] < 0) != (pcm[i] < 0);
    return static_cast<float>(changes) / span;
  }
};

Sound Make(const std::string& name, int variant = 0) {
  return {GeneratePcm(name, GeneratorLength(name), kRate, variant)};
}

TEST(GeneratedSounds, EveryGeneratorAtItsOwnLengthIsAudibleUnclippedAndRepeatable) {
  // Sounds without noise in them have a single take.
  const std::vector<std::string> oneTake = {"beep", "music", "silence"};
  for (const std::string& name : GeneratorNames()) {
    SCOPED_TRACE(name);
    const float length = GeneratorLength(name);
    EXPECT_GE(length, 0.04f);
    EXPECT_LE(length, 20.f);
    const Sound s = Make(name);
    ASSERT_EQ(s.pcm.size(), static_cast<size_t>(length * kRate));
    EXPECT_EQ(s.pcm, Make(name).pcm) << "the same every time";
    if (name == "silence") continue;
    const auto fullScale = std::count_if(s.pcm.begin(), s.pcm.end(), [](int16_t v) { return std::abs(v) >= 32767; });
    EXPECT_LT(fullScale, static_cast<long>(s.pcm.size() / 100)) << "not flattened against full scale";
    int peak = 0;
    for (int16_t v : s.pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 6000) << "audible";
    if (std::find(oneTake.begin(), oneTake.end(), name) == oneTake.end())
      EXPECT_NE(s.pcm, Make(name, 1).pcm) << "another variant is another take";
  }
}

TEST(GeneratedSounds, EnvelopesHaveTheShapeOfWhatTheyStandFor) {
  struct Case {
    const char* name;
    float minDuration, maxDuration;  // Duration(): how long it is heard
  };
  const Case cases[] = {
      // A shot is over in a fraction of a second, the shotgun's a little later; an explosion
      // rumbles for about two seconds; metal rings on where concrete and dirt stop at once.
      {"shot-pistol", 0.03f, 0.3f},   {"shot-rifle", 0.03f, 0.3f},     {"shot-shotgun", 0.15f, 0.6f},
      {"explosion", 1.3f, 2.2f},      {"empty-click", 0.005f, 0.06f},  {"impact-Metal", 0.35f, 0.9f},
      {"impact-Concrete", 0.f, 0.15f}, {"impact-Dirt", 0.f, 0.2f},      {"impact-Flesh", 0.f, 0.25f},
      {"impact-Wood", 0.f, 0.25f},     {"impact-Glass", 0.2f, 0.7f},    {"shell-casing", 0.1f, 0.45f},
      {"reload", 1.f, 1.5f},          {"footstep-Concrete", 0.02f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound s = Make(c.name);
    EXPECT_GE(s.Duration(), c.minDuration);
    EXPECT_LE(s.Duration(), c.maxDuration);
    // Each fades to nothing by its end.
    EXPECT_LT(s.Rms(s.seconds() - 0.01f, s.seconds()), 0.01f) << "ends without a jump";
  }
  EXPECT_GT(Make("shot-shotgun").Duration(), Make("shot-pistol").Duration()) << "the shotgun is longer";
  EXPECT_LT(Make("shot-shotgun").Crossings(0.3f), Make("shot-pistol").Crossings(0.3f)) << "and deeper";
  EXPECT_LT(Make("explosion").Crossings(1.f), Make("shot-rifle").Crossings(0.3f)) << "a boom is low";
  // A shot decays: its loudest 50 ms are at the start, and little is left after a quarter second.
  for (const char* shot : {"shot-pistol", "shot-rifle"}) {
    const Sound s = Make(shot);
    EXPECT_LT(s.Rms(0.25f, s.seconds()), 0.1f * s.Rms(0.f, 0.05f)) << shot;
  }
  // Glass and metal are bright, dirt and flesh dull.
  for (const char* dull : {"impact-Dirt", "impact-Flesh"})
    for (const char* bright : {"impact-Glass", "impact-Metal"})
      EXPECT_LT(Make(dull).Crossings(0.1f), Make(bright).Crossings(0.1f)) << dull << " vs " << bright;
  // A reload is three moves apart: loud moments early, in the middle and late, quiet between.
  const Sound reload = Make("reload");
  const float gap = reload.Rms(0.3f, 0.55f);
  for (float at : {0.08f, 0.63f, 1.08f}) EXPECT_GT(reload.Rms(at, at + 0.2f), 3.f * gap) << at;
}

// A misspelt generator would only show as a silent sound in play; catch it here for every clip
// the game's content holds.
TEST(GeneratedSounds, EveryClipOfTheGamesContentNamesAGeneratorThatMakesItsLength) {
  runtime::RegisterBuiltinTypes();
  engine::RegisterAudioTypes();
  runtime::log::SetEcho(false);
  runtime::content::ContentLibrary library;
  ASSERT_TRUE(library.Open(OUTBREAK_CONTENT_DIR));
  int clips = 0;
  for (const std::string& name : library.AssetNames()) {
    auto clip = std::dynamic_pointer_cast<engine::AudioClip>(library.FindAsset(name));
    if (!clip) continue;
    SCOPED_TRACE(name);
    ++clips;
    ASSERT_FALSE(clip->generator.empty() && clip->file.empty());
    if (clip->generator.empty()) continue;
    EXPECT_TRUE(runtime::audio::IsKnownGenerator(clip->generator)) << clip->generator;
    EXPECT_FALSE(GeneratePcm(clip->generator, clip->Length(), kRate, clip->variant).empty());
  }
  EXPECT_GT(clips, 40);
}

}  // namespace
