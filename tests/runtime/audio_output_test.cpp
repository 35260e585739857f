// Sounds made in code, where they sit for the listener, and the SDL_mixer output on SDL's dummy
// driver (no sound card needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "runtime/audio/output.h"
#include "runtime/audio/procedural_clips.h"
#include "runtime/platform/platform_state.h"
#include "tests/runtime/world_fixture.h"

namespace {

using runtime::audio::GeneratePcm;
using runtime::audio::PlaceSound;

// Largest absolute sample, or 0 for an empty buffer. Samples are widened to int first because
// -32768 becomes 32768, one more than an int16_t can hold.
int Peak(const std::vector<int16_t>& pcm) {
  int peak = 0;
  for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(ProceduralClips, EveryGeneratorMakesItsLengthOfAudibleDeterministicSound) {
  const char* names[] = {"shot", "click", "beep", "noise", "groan", "door", "music", "ambience", "footstep-Metal",
                         "footstep-Tree", "footstep-Grass", "footstep-Dirt", "footstep-Water"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto pcm = GeneratePcm(name, 0.5f, 22050);
    // The buffer holds one sample per step of time: 0.5 s at 22050 a second is 11025. A wrong size
    // ends the test here, before the samples are judged.
    ASSERT_EQ(pcm.size(), 11025u);
    // Full scale is 32767, so a peak above 1000 asks for roughly three percent of it.
    EXPECT_GT(Peak(pcm), 1000) << "audible";
    // A second call with the same arguments must match sample for sample, so a generator may not
    // draw on a clock or on random state carried over between calls.
    EXPECT_EQ(pcm, GeneratePcm(name, 0.5f, 22050)) << "the same every time";
  }
  EXPECT_EQ(Peak(GeneratePcm("silence", 0.2f, 8000)), 0);
  // Each surface sounds different.
  EXPECT_NE(GeneratePcm("footstep-Metal", 0.2f, 8000), GeneratePcm("footstep-Grass", 0.2f, 8000));
  EXPECT_NE(GeneratePcm("footstep-Dirt", 0.2f, 8000), GeneratePcm("footstep-Water", 0.2f, 8000));
}

TEST(ProceduralClips, BadNamesAndLengthsGiveNothingAndAWarning) {
  // Lines are still collected with echo off; the count below reads them back through Lines().
  runtime::log::SetEcho(false);
  struct Case {
    const char* name;
    float seconds;
    int rate;
  };
  // Lengths of zero, below zero and NaN are separate cases because NaN compares false with every
  // bound, so a plain "seconds <= 0" check would let it through. 1e9 seconds at 8000 a second
  // would be 8e12 samples and has to be refused before memory is asked for.
  const Case cases[] = {{"footstep-Lava", 1.f, 8000}, {"footstep-", 1.f, 8000}, {"", 1.f, 8000},
                        {"shot", 0.f, 8000},          {"shot", -1.f, 8000},    {"shot", std::nanf(""), 8000},
                        {"shot", 1e9f, 8000},         {"shot", 1.f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.seconds << " " << c.rate);
    // Clearing for each case makes the count of one belong to this call alone.
    runtime::log::Clear();
    EXPECT_TRUE(GeneratePcm(c.name, c.seconds, c.rate).empty());
    EXPECT_EQ(runtime::log::Lines().size(), 1u);
  }
}

// Gain and pan are worked out from plain vectors here, with no world or mixer. The listener sits
// at the origin and its right is +x, so a source's x sign gives the side it is heard on.
TEST(PlaceSound, LoudnessFallsWithDistanceAndPanFollowsTheListenersRight) {
  const runtime::audio::Vec3f origin{0, 0, 0}, right{1, 0, 0};
  struct Case {
    const char* what;
    runtime::audio::Vec3f source;
    float blend, gain, pan;
  };
  // Blend mixes the flat result (gain 1, pan 0) with the fully positional one. In the last row, 80
  // units to the left is beyond hearing, so positional gain is 0 and pan is -1; half of each gives
  // gain 0.5 and pan -0.5.
  const Case cases[] = {
      {"flat ignores place", {30, 0, 0}, 0.f, 1.f, 0.f},
      {"near is full", {0, 0, 0.5f}, 1.f, 1.f, 0.f},
      {"to the right", {0.5f, 0, 0}, 1.f, 1.f, 1.f},
      {"to the left", {-0.5f, 0, 0}, 1.f, 1.f, -1.f},
      {"past the far end", {0, 0, 80}, 1.f, 0.f, 0.f},
      {"half way blended", {-80, 0, 0}, 0.5f, 0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = PlaceSound(origin, right, c.source, c.blend);
    EXPECT_NEAR(p.gain, c.gain, 1e-4);
    EXPECT_NEAR(p.pan, c.pan, 1e-4);
  }
  // Farther is quieter all the way out.
  float last = 2.f;
  // Distances run 1.5, 5.5 and so on to 49.5. The comparison is strict, so gain may neither level
  // off nor reach zero before the last step; last starts at 2 so that the first gain passes.
  for (float d = 1.5f; d < 50.f; d += 4.f) {
    const float g = PlaceSound(origin, right, {0, 0, d}, 1.f).gain;
    EXPECT_LT(g, last) << d;
    last = g;
  }
  // A turned listener: its right is world -z.
  EXPECT_NEAR(PlaceSound(origin, {0, 0, -1}, {0, 0, -2}, 1.f).pan, 1.f, 1e-4);
  // A source on the listener or a broken right vector stays centred.
  EXPECT_EQ(PlaceSound(origin, {0, 0, 0}, {3, 0, 0}, 1.f).pan, 0.f);
  // The direction to a source at the listener has zero length. Normalising it by plain division
  // would give NaN, which fails this exact comparison.
  EXPECT_EQ(PlaceSound(origin, right, origin, 1.f).pan, 0.f);
}

// A world with a listener camera and one speaker, on SDL's dummy audio driver.
class MixerOutputTest : public testing_world::WorldTest {
 protected:
  // The base class sets up first because the world is used here, and the audio types are
  // registered before a source is added. The camera carries the MainCamera tag and stands in for
  // the listener.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterAudioTypes();
    runtime::platform::ResetState();
    world.StartEmptyScene("Audio");
    auto* camera = Make("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    speaker = Make("Speaker");
    source = speaker->AddComponent<engine::AudioSource>();
    // Nothing sounds until a test calls Play, so voice counts start from zero.
    source->playOnAwake = false;
    source->clip = Clip("Siren", "beep", 1.f);
  }
  void TearDown() override {
    runtime::audio::CloseOutput();
    runtime::platform::ResetState();
  }
  // Builds a clip in code. The mixer needs real samples, so each clip names a generator as well as
  // its length in seconds.
  static std::shared_ptr<engine::AudioClip> Clip(const char* name, const char* generator, float length) {
    auto c = std::make_shared<engine::AudioClip>();
    c->SetAssetName(name);
    c->generator = generator;
    c->length = length;
    return c;
  }
  // The variable has to be set before the output opens, since SDL picks its driver when audio
  // starts. The final 1 overwrites an existing value, such as the unknown driver name another test
  // leaves in the environment.
  bool OpenDummy() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return runtime::audio::OpenOutput(true);
  }
  // Runs whole 60 Hz steps, each followed by an output update so the mixer sees what the sources
  // did. Adding 0.5 rounds to the nearest count: 0.05 s becomes 3 steps and 0.02 s becomes 1.
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      world.Step(1.0 / 60.0);
      runtime::audio::UpdateOutput();
    }
  }
  // Needs an open output, because CurrentOutput() is null otherwise. The list is returned by
  // value, so each call is a fresh snapshot.
  std::vector<runtime::audio::Output::Voice> Voices() { return runtime::audio::CurrentOutput()->Voices(); }

  // The source is a component on the speaker, so neither pointer may be used after the speaker is
  // destroyed.
  engine::GameObject* speaker = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(MixerOutputTest, NoDeviceWantedOrNoneOpensMeansSilentWithOneLine) {
  EXPECT_FALSE(runtime::audio::OpenOutput(false));
  EXPECT_EQ(runtime::audio::CurrentOutput(), nullptr);
  EXPECT_TRUE(runtime::log::Lines().empty()) << "headless says nothing";

  // SDL knows no driver by this name, so opening fails even though a device was asked for.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(runtime::audio::OpenOutput(true));
  EXPECT_EQ(runtime::audio::CurrentOutput(), nullptr);
  // The one line comes from the failed open, as the headless call before it logged nothing.
  ASSERT_EQ(runtime::log::Lines().size(), 1u);
  EXPECT_EQ(runtime::log::Lines()[0].level, runtime::LogLevel::Info);
  // Sources go on working on the silent device.
  source->Play();
  // Six steps of a one-second clip leave it playing, and UpdateOutput is called each time with no
  // output open.
  Play(0.1);
  EXPECT_TRUE(source->isPlaying());
}

#ifdef OUTBREAK_HAVE_SDL_MIXER
TEST_F(MixerOutputTest, SourcesPlayFollowPauseAndStopOnTheMixer) {
  ASSERT_TRUE(OpenDummy());
  source->loop = true;
  source->Play();
  Play(0.1);
  ASSERT_EQ(Voices().size(), 1u);
  EXPECT_EQ(Voices()[0].clip, "Siren");
  EXPECT_NEAR(Voices()[0].volume, 1.f, 1e-3);

  // Positional: to the camera's right and farther away means quieter and panned right.
  source->spatialBlend = 1.f;
  speaker->transform().SetPosition({5, 0, 0});
  engine::AudioListener::SetVolume(0.5f);
  Play(0.05);
  // The listener's volume of 0.5 multiplies the distance gain. PlaceSound supplies the reference,
  // so a change to the falloff curve doesn't break this check; the camera is at the origin with +x
  // as its right.
  const float expected = 0.5f * PlaceSound({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, 1.f).gain;
  EXPECT_NEAR(Voices()[0].volume, expected, 1e-3);
  EXPECT_GT(Voices()[0].pan, 0.9f);

  // The listener's pause holds it; a source ignoring that pause keeps going.
  engine::AudioListener::SetPause(true);
  Play(0.05);
  EXPECT_TRUE(Voices()[0].paused);
  source->ignoreListenerPause = true;
  Play(0.05);
  EXPECT_FALSE(Voices()[0].paused);
  engine::AudioListener::SetPause(false);

  // A one-shot plays over the loop; Play again replaces the loop rather than doubling it.
  source->PlayOneShot(Clip("Bang", "shot", 0.2f), 0.5f);
  source->Play();
  Play(0.05);
  // The restarted loop and the bang make two. Had Play left the old loop running there would be
  // three.
  ASSERT_EQ(Voices().size(), 2u);
  int oneShots = 0;
  for (const auto& v : Voices()) oneShots += v.oneShot;
  EXPECT_EQ(oneShots, 1);
  // The one-shot ends with its clip, the loop when stopped.
  Play(0.4);
  // The bang lasts 0.2 s and 0.45 s have been stepped since it began, so just the loop remains.
  ASSERT_EQ(Voices().size(), 1u);
  EXPECT_FALSE(Voices()[0].oneShot);
  source->Stop();
  Play(0.05);
  EXPECT_TRUE(Voices().empty());
}

TEST_F(MixerOutputTest, DestroyedSourcesFallSilentAndBadClipsAreSkipped) {
  ASSERT_TRUE(OpenDummy());
  // No generator answers to "whistle", so this clip can't be turned into samples.
  source->clip = Clip("Broken", "whistle", 1.f);
  source->Play();
  Play(0.05);
  EXPECT_TRUE(Voices().empty());
  EXPECT_TRUE(runtime::log::Contains("whistle"));
  source->Play();  // the failed clip is not retried with a new warning each time
  // Counts just the lines that mention the name, across both Play calls, so other messages don't
  // disturb the result.
  EXPECT_EQ(std::count_if(runtime::log::Lines().begin(), runtime::log::Lines().end(),
                          [](const runtime::LogLine& l) { return l.text.find("whistle") != std::string::npos; }),
            1);

  source->clip = Clip("Music", "music", 2.f);
  // A looping clip never ends by itself, so the silence below can come only from the destroyed
  // speaker.
  source->loop = true;
  source->Play();
  Play(0.05);
  ASSERT_EQ(Voices().size(), 1u);
  engine::Destroy(speaker);
  Play(0.05);
  EXPECT_TRUE(Voices().empty());
}
// A minimal 16-bit mono WAV of `samples` samples of a quiet square wave.
void WriteWav(const std::filesystem::path& file, int samples) {
  std::ofstream out(file, std::ios::binary);
  // Writes the lowest bytes of v as they lie in memory, which matches WAV's little-endian fields
  // on a little-endian machine.
  auto put = [&](uint32_t v, int bytes) { out.write(reinterpret_cast<const char*>(&v), bytes); };
  const uint32_t data = static_cast<uint32_t>(samples) * 2u;
  out << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. With 4410 samples the data is 8820 bytes and the field holds
  // 8856.
  put(36 + data, 4);
  out << "WAVEfmt ";
  // In order: a 16-byte chunk, PCM, one channel, 44100 samples a second, 88200 bytes a second, 2
  // bytes a frame, 16 bits a sample. The byte rate is 44100 times 2, so these fields must change
  // together.
  put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
  out << "data";
  put(data, 4);
  // The sign flips every 50 samples, so a full wave takes 100, which is 441 Hz. The cast to
  // uint16_t keeps the two's complement bits of -4000 in the low two bytes that put writes.
  for (int i = 0; i < samples; ++i) put((i / 50) % 2 ? 4000u : static_cast<uint16_t>(-4000), 2);
}

TEST_F(MixerOutputTest, AClipFileInsideTheContentFolderReplacesItsGeneratorElseOneWarning) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder, and remove_all
  // clears anything left under a reused id.
  const fs::path root = fs::temp_directory_path() / ("outbreak_clip_files_" + std::to_string(::getpid()));
  const fs::path content = root / "content";
  fs::remove_all(root);
  fs::create_directories(content / "sounds");
  WriteWav(content / "sounds" / "shot.wav", 4410);
  // A perfectly good sound, so when it is refused the reason is where it lies and not what it
  // holds.
  WriteWav(root / "outside.wav", 4410);
  std::ofstream(content / "sounds" / "broken.wav") << "not a sound";
  std::error_code linkError;
  // With an error_code the call reports failure instead of throwing, and the assertion below then
  // stops the test.
  fs::create_symlink(root / "outside.wav", content / "sounds" / "link.wav", linkError);
  ASSERT_FALSE(linkError) << linkError.message();

  ASSERT_TRUE(OpenDummy());
  // The folder is set on the open output, so this has to follow OpenDummy.
  runtime::audio::CurrentOutput()->SetContentFolder(content);
  struct Case {
    const char* name;
    std::string file;
    const char* generator;
    bool playsFile;
    bool sounds;  // something plays: the file or the generator
  };
  // Just the first row plays its file. The climbing path, the absolute path and the link all lead
  // to the same outside.wav, which checks that a path is judged by where it ends up and not by how
  // it is spelled.
  const Case cases[] = {
      {"Recorded", "sounds/shot.wav", "shot-pistol", true, true},
      {"Missing", "sounds/none.wav", "shot-pistol", false, true},
      {"Climbing", "../outside.wav", "shot-pistol", false, true},
      {"Absolute", (root / "outside.wav").string(), "shot-pistol", false, true},
      {"LinkedOut", "sounds/link.wav", "shot-pistol", false, true},
      {"Broken", "sounds/broken.wav", "shot-pistol", false, true},
      {"FileOnly", "../outside.wav", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::log::Clear();
    auto clip = Clip(c.name, c.generator, 0.3f);
    clip->file = c.file;
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);  // the answer is kept with the clip: no second warning
    Play(0.02);
    // Kept in a local because each Voices() call returns a new vector, and the iterators compared
    // below must come from the same one.
    const auto voices = Voices();
    const auto voice = std::find_if(voices.begin(), voices.end(), [&](const auto& v) { return v.clip == c.name; });
    // Has to be fatal: the next lines dereference voice, which is the end iterator when no voice
    // was found.
    ASSERT_EQ(voice != voices.end(), c.sounds);
    if (c.sounds) EXPECT_EQ(!voice->file.empty(), c.playsFile) << voice->file;
    if (c.playsFile) EXPECT_EQ(fs::path(voice->file), content / "sounds" / "shot.wav");
    // A warning counts only if it names both the clip and the file, so a content author can find
    // the bad entry from the log.
    const auto warnings = std::count_if(runtime::log::Lines().begin(), runtime::log::Lines().end(), [&](const auto& l) {
      return l.level == runtime::LogLevel::Warning && l.text.find(c.name) != std::string::npos &&
             l.text.find(c.file) != std::string::npos;
    });
    EXPECT_EQ(warnings, c.playsFile ? 0 : 1);
    // Stop ends the one-shots as well, so the next case starts with no voices from this one.
    source->Stop();
    Play(0.02);
  }
  fs::remove_all(root);
}
#endif

}  // namespace
