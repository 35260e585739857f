// Sources on the silent device: playback time, the end of a clip, looping, pausing, one-shots.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "runtime/audio/silent_device.h"
#include "runtime/content/content_library.h"
#include "runtime/platform/platform_state.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// No generator is set: the silent device makes no samples, so a length is enough to give a clip an
// end.
std::shared_ptr<AudioClip> Clip(const char* name, float length) {
  auto c = std::make_shared<AudioClip>();
  c->SetAssetName(name);
  c->length = length;
  return c;
}

class AudioTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterAudioTypes();
    runtime::platform::ResetState();
    world.StartEmptyScene("Audio");
    // The source is added before it has a clip, so there is nothing to play on awake. Tests that
    // count plays or warnings rely on that quiet start.
    source = Make("Speaker")->AddComponent<AudioSource>();
    source->clip = Clip("Siren", 1.f);
  }
  void TearDown() override { runtime::platform::ResetState(); }

  AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlaybackTimeFollowsScaledTimeAndPitch) {
  struct Case {
    const char* name;
    float pitch, timeScale;
    bool loop;
    double seconds;
    bool playing;
    float time;
  };
  // Position is seconds times pitch times time scale. At double pitch 0.55 s covers 1.1 s, which
  // passes the one-second end, so the source stops and its time returns to 0. When looping, 1.5 s
  // wraps to 0.5.
  const Case cases[] = {
      {"plain, mid-clip", 1.f, 1.f, false, 0.5, true, 0.5f},
      {"double pitch", 2.f, 1.f, false, 0.25, true, 0.5f},
      {"half time scale", 1.f, 0.5f, false, 1.0, true, 0.5f},
      {"past the end stops and rewinds", 1.f, 1.f, false, 1.25, false, 0.f},
      {"double pitch ends in half the time", 2.f, 1.f, false, 0.55, false, 0.f},
      {"looping wraps", 1.f, 1.f, true, 1.5, true, 0.5f},
      {"time scale 0 holds it", 1.f, 0.f, false, 3.0, true, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source->pitch = c.pitch;
    source->loop = c.loop;
    engine::Time::SetTimeScale(c.timeScale);
    source->Play();
    Seconds(c.seconds);
    EXPECT_EQ(source->isPlaying(), c.playing);
    EXPECT_NEAR(source->time(), c.time, 0.02f);
    // Rewinds the source so that no position carries over into the next case.
    source->Stop();
  }
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.f);
}

TEST_F(AudioTest, PauseHoldsThePositionAndPlayRestarts) {
  source->Play();
  Seconds(0.3);
  source->Pause();
  // A source paused by its own Pause no longer counts as playing, unlike one held by the
  // listener's pause.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  Seconds(2.0);
  // The two seconds spent paused add nothing: 0.3 stays, and the 0.2 after UnPause brings it to
  // 0.5.
  EXPECT_NEAR(source->time(), 0.3f, 0.02f);
  source->UnPause();
  Seconds(0.2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
  source->Play();  // again while playing: from the beginning
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(AudioTest, ListenerPauseFreezesSourcesExceptThoseThatIgnoreIt) {
  auto* menuClick = Make("Menu")->AddComponent<AudioSource>();
  menuClick->clip = Clip("Click", 1.f);
  // Both sources start together and differ only in this flag, so any gap between their times comes
  // from the listener's pause.
  menuClick->ignoreListenerPause = true;
  source->Play();
  menuClick->Play();
  engine::AudioListener::SetPause(true);
  Seconds(0.5);
  EXPECT_TRUE(source->isPlaying());  // suspended, not stopped
  // Exactly zero, because the pause was set before the first step was taken.
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  EXPECT_NEAR(menuClick->time(), 0.5f, 0.02f);
  engine::AudioListener::SetPause(false);
  Seconds(0.5);
  // The held source carries on from where it stood, counting only the half second after the pause.
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

TEST_F(AudioTest, OneShotsPlayOverTheClipUntilTheirOwnEnd) {
  auto shot = Clip("Shot", 0.4f);
  source->PlayOneShot(shot, 0.5f);
  // The same clip may overlap itself; each call adds its own one-shot.
  source->PlayOneShot(shot);
  EXPECT_TRUE(source->isPlaying());  // one-shots alone count as playing
  EXPECT_EQ(source->oneShotsPlaying(), 2);
  // Runs past the 0.4 s end of both shots, which drop out without a Stop.
  Seconds(0.5);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotsPlaying(), 0);

  source->Play();
  source->PlayOneShot(shot);
  source->Stop();  // ends the one-shot too
  EXPECT_FALSE(source->isPlaying());
  // Three one-shots and one Play. The count is a running total that neither Stop nor the end of a
  // clip takes back.
  EXPECT_EQ(source->playCount(), 4);

  auto* device = runtime::audio::CurrentDevice();
  ASSERT_NE(device, nullptr);
  // The device keeps its own record by clip name, in the order played, so its first entry is the
  // very first one-shot.
  EXPECT_EQ(device->CountPlays("Shot"), 3);
  EXPECT_EQ(device->CountPlays("Siren"), 1);
  EXPECT_TRUE(device->plays().front().oneShot);
  EXPECT_EQ(device->plays().front().object, "Speaker");
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndDisablingSilences) {
  engine::GameObject* radio = Make("Radio");
  // Switched off before the source is added, so the clip and loop can be set before play on awake
  // has its chance.
  radio->SetActive(false);
  auto* music = radio->AddComponent<AudioSource>();
  music->clip = Clip("Theme", 10.f);
  music->loop = true;
  EXPECT_FALSE(music->isPlaying());
  radio->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  Seconds(0.5);
  radio->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  // Deactivating stops and rewinds rather than pauses, so activating again can't resume from half
  // a second.
  EXPECT_FLOAT_EQ(music->time(), 0.f);

  music->playOnAwake = false;
  radio->SetActive(true);
  EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, BadInputIsOneWarningAndNothingPlays) {
  source->clip = nullptr;
  source->Play();
  source->PlayOneShot(nullptr);
  source->PlayOneShotNamed("NoSuchClip");
  EXPECT_FALSE(source->isPlaying());
  // Each of the three calls warns once and names the object, so the count proves that none was
  // dropped or repeated.
  EXPECT_EQ(CountLines("'Speaker'"), 3);

  // A clip with neither a length nor a generator ends at once instead of playing forever.
  source->clip = Clip("Empty", 0.f);
  // Looping is the hard case for a zero length: a source that only wraps its time would never
  // finish. It has to end on the first frame.
  source->loop = true;
  source->Play();
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, HeardVolumeCombinesSourceGroupAndMaster) {
  auto music = std::make_shared<engine::AudioMixerGroup>();
  music->kind = engine::AudioGroupKind::Music;
  music->volume = 0.5f;
  source->volume = 0.8f;
  source->outputAudioMixerGroup = music;
  engine::AudioListener::SetVolume(0.5f);
  // The three volumes multiply: 0.8 for the source, 0.5 for the group and 0.5 for the listener
  // give 0.2.
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.2f);
  music->mute = true;
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.f);
  // The group is unmuted first so that the final zero can come only from the source's own mute.
  music->mute = false;
  source->mute = true;
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.f);
}

TEST(AudioClipTest, GeneratedClipsHaveALengthUnlessContentGivesOne) {
  AudioClip c;
  EXPECT_FLOAT_EQ(c.Length(), 0.f);
  c.generator = "beep";
  // With no length given, the generator's own default counts, one second for a beep. A length set
  // on the clip wins over it.
  EXPECT_FLOAT_EQ(c.Length(), 1.f);
  c.length = 2.5f;
  EXPECT_FLOAT_EQ(c.Length(), 2.5f);
}

}  // namespace

namespace {

// Uses a bare world instead of the fixture, so the types are registered by hand before any content
// that names them is loaded.
TEST(AudioContent, SourcesTakeClipsAndGroupsByNameAndPlayOneShotsByName) {
  runtime::RegisterBuiltinTypes();
  engine::RegisterAudioTypes();
  runtime::log::SetEcho(false);
  runtime::World world;
  world.MakeCurrent();
  runtime::content::ContentLibrary lib;
  world.SetSceneSource(&lib);
  lib.AddAssetText("Groan", R"({"type": "AudioClip", "fields": {"generator": "noise", "length": 1.2}})");
  lib.AddAssetText("Step", R"({"type": "AudioClip", "fields": {"generator": "click"}})");
  lib.AddAssetText("MusicGroup", R"({"type": "AudioMixerGroup", "fields": {"kind": "Music", "volume": 0.5}})");
  // "Groan" and "MusicGroup" are the asset names added above. The scene holds just the names, and
  // loading turns them into the shared clip and group.
  lib.AddSceneText("Yard", R"({"objects": [
    {"name": "Zombie", "components": [{"type": "AudioSource", "fields": {
      "clip": "Groan", "loop": true, "spatialBlend": 1, "outputAudioMixerGroup": "MusicGroup"}}]}
  ]})", "Yard.json");
  ASSERT_TRUE(world.LoadSceneNow("Yard")) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());
  auto* source = engine::GameObject::Find("Zombie")->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());  // play on creation
  EXPECT_FLOAT_EQ(source->clip->Length(), 1.2f);
  // Source and listener are at full volume, so the group's 0.5 is what remains. The spatial blend
  // of 1 has no part in this value.
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.5f);
  source->PlayOneShotNamed("Step");
  EXPECT_EQ(source->oneShotsPlaying(), 1);
  world.Step(0.1);
  EXPECT_EQ(source->oneShotsPlaying(), 0);  // a click is short
  // The device's record outlasts the one-shot, so the play is still counted after the click has
  // ended.
  EXPECT_EQ(runtime::audio::CurrentDevice()->CountPlays("Step"), 1);
}

}  // namespace
