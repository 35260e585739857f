// Footsteps for the keyboard: steps of the kind the ground's tag names while a movement key is
// held, the running pitch only with Shift and W, and silence for a kind without clips.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio.h"
#include "impacts/footstep_sound.h"
#include "tests/impacts/impacts_fixture.h"

namespace {

using engine::KeyCode;
using testing_impacts::ImpactsTest;

class FootStepSoundTest : public ImpactsTest {
 protected:
  void SetUp() override {
    ImpactsTest::SetUp();
    engine::RegisterAudioTypes();
    Scene("Steps", [this](runtime::World& w) {
      ground = At(w, "Ground", {0, -0.5f, 0});
      Put<engine::BoxCollider>(w, ground)->size = {10, 1, 10};
      engine::GameObject* player = At(w, "Player", {0, 1, 0});
      audio = Put<engine::AudioSource>(w, player);
      steps = Put<impacts::FootStepSound>(w, player);
      steps->RayGo.Reset(player);
      steps->AS.Reset(audio);
      steps->PitchWalk = 1.f;
      steps->PitchRun = 1.4f;
      steps->clipsMetal = {Clip("Metal")};
      steps->clipsDirt = {Clip("Dirt")};
    });
    Frames(2);
  }
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 0.4f;
    clip->SetAssetName(name);
    return clip;
  }
  void Hold(std::initializer_list<KeyCode> keys, bool held = true) {
    for (KeyCode k : keys) runtime::input::SetKey(k, held);
  }
  std::string Playing() const { return audio->isPlaying() && audio->clip ? audio->clip->assetName() : ""; }

  engine::GameObject* ground = nullptr;
  engine::AudioSource* audio = nullptr;
  impacts::FootStepSound* steps = nullptr;
};

TEST_F(FootStepSoundTest, TheGroundsTagPicksTheClipsAndAnyOtherTagIsSilent) {
  struct Case {
    const char* tag;
    const char* plays;  // empty: silent
  };
  const Case cases[] = {{"Metal", "Metal"}, {"Dirt", "Dirt"}, {"metal", ""} /* case matters */,
                        {"Grass", ""} /* no clips for grass: silence, not a pick from nothing */,
                        {"Untagged", ""}};
  Hold({KeyCode::D});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    audio->Stop();
    ground->SetTag(c.tag);
    Frames(2);
    EXPECT_EQ(Playing(), c.plays);
    EXPECT_EQ(steps->hitTag(), c.tag);
  }
  // Letting go of the keys silences the steps at once.
  ground->SetTag("Metal");
  Frames(2);
  ASSERT_EQ(Playing(), "Metal");
  Hold({KeyCode::D}, false);
  Frames(1);
  EXPECT_EQ(Playing(), "");
  EXPECT_EQ(steps->go, 0);
}

TEST_F(FootStepSoundTest, OnlyShiftWithForwardRunsThePitchUp) {
  ground->SetTag("Dirt");
  struct Case {
    std::initializer_list<KeyCode> keys;
    float pitch;
  };
  const Case cases[] = {{{KeyCode::W}, 1.f},
                        {{KeyCode::W, KeyCode::LeftShift}, 1.4f},
                        {{KeyCode::S, KeyCode::LeftShift}, 1.f},
                        {{KeyCode::A, KeyCode::LeftShift}, 1.f}};
  for (const Case& c : cases) {
    Hold(c.keys);
    Frames(1);
    EXPECT_FLOAT_EQ(audio->pitch, c.pitch);
    EXPECT_EQ(Playing(), "Dirt");
    Hold(c.keys, false);
  }
}

}  // namespace
