/*
 * Drives hits, blasts and a death through impacts objects in a stepped world and checks what
 * reaches the camera, the display, the settings and the cache for loose objects. Each test calls
 * Build, which loads one scene and refreshes the camera and hud pointers, then deals damage and
 * reads those pointers back. The settings object is shared with the scene's asset table, so a test
 * changes a mode or a difficulty by writing to it. Outcomes are read straight after the call; only
 * the explosion test lets time pass, to see its shake end.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/ui.h"
#include "tests/impacts/impacts_fixture.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"

namespace {

using impacts::Character;
using impacts::Health;
using impacts::PlayerCharacter;
using weapons::EDamageIndication;
using weapons::EDifficultyLevel;
using weapons::GameSettings;
using weapons::HudElements;
using weapons::PlayerCamera;

// A scene with the settings asset, a player camera and a display with its pain screen and
// damage indicator.
class KitWiringTest : public testing_impacts::ImpactsTest {
 protected:
  void SetUp() override {
    ImpactsTest::SetUp();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    // A fresh object for each test keeps one test's mode or difficulty out of the next. The cached
    // copy is dropped afterwards so that the next lookup finds this asset.
    settings = std::make_shared<GameSettings>();
    source.assets["GameSettings"] = settings;
    GameSettings::ForgetCached();
  }
  void TearDown() override {
    GameSettings::ForgetCached();
    ImpactsTest::TearDown();
  }
  // `more` runs last inside the same scene builder, so what it adds joins a scene that already has
  // its camera and display. Calling Build again repoints camera and hud, so pointers kept from an
  // earlier build must not be used.
  void Build(const std::function<void(runtime::World&)>& more = {}) {
    Scene("Wired", [&](runtime::World& w) {
      camera = Put<PlayerCamera>(w, At(w, "Camera", {0, 1.6f, -20}));
      hud = Put<HudElements>(w, At(w, "HUD", {}));
      for (auto* image : {&hud->painScreen, &hud->damageIndicator}) {
        image->Reset(Put<engine::Image>(w, At(w, "Image", {}, &hud->transform())));
        (*image)->color.a = 0.f;
      }
      if (more) more(w);
    });
  }
  std::shared_ptr<GameSettings> settings;
  PlayerCamera* camera = nullptr;
  HudElements* hud = nullptr;
};

TEST_F(KitWiringTest, APlayerHitShakesTheCameraWithinItsBoundsAndShowsPainButNoIndicator) {
  // ForAll is the widest mode, so the missing indicator at the end comes from the target being the
  // player and not from the setting.
  settings->damageIndication = EDamageIndication::ForAll;
  PlayerCharacter* player = nullptr;
  Build([&](runtime::World& w) { player = Box<PlayerCharacter>(w, "Player", {0, 0, 0}); });
  // Normal: 20 damage costs 20, f = 2, strength drawn from [2, 3.3], shaken at x 50.
  float lowest = 1e9f, highest = 0.f;
  for (int i = 0; i < 40; ++i) {
    player->TakeDamage(Hit(20.f));
    ASSERT_TRUE(camera->isShaking());
    lowest = std::min(lowest, camera->shakeStrength());
    highest = std::max(highest, camera->shakeStrength());
    // Without the refill the fifth hit of 20 would bring the player to 0 and the later draws would
    // be taken from a dead one.
    player->currentHealth = 100;
  }
  EXPECT_GE(lowest, 100.f);
  EXPECT_LE(highest, 165.f);
  EXPECT_GT(highest - lowest, 10.f);  // drawn, not fixed
  EXPECT_TRUE(hud->painShown());
  EXPECT_FALSE(hud->indicatorShown());
}

TEST_F(KitWiringTest, DifficultyComesFromTheSettingsForCharactersAndThePlayer) {
  Character* zombie = nullptr;
  PlayerCharacter* player = nullptr;
  Build([&](runtime::World& w) {
    zombie = Box<Character>(w, "Zombie", {3, 0, 0});
    player = Box<PlayerCharacter>(w, "Player", {0, 0, 0});
  });
  const struct {
    EDifficultyLevel level;
    int zombieLoss, playerLoss;
  } cases[] = {{EDifficultyLevel::Easy, 26, 14},  {EDifficultyLevel::Normal, 20, 20}, {EDifficultyLevel::Hard, 16, 24},
               {EDifficultyLevel::Delta, 15, 27}, {EDifficultyLevel::Extreme, 10, 30}};
  // One scene serves all the levels: a new level must count from the very next hit. The losses are
  // 20 times a factor, such as 1.3 for the zombie and 0.7 for the player on Easy, giving 26 and
  // 14.
  for (const auto& c : cases) {
    GameSettings::SetDifficultyLevel(c.level);
    // Both start each case at 100. The player's losses add up to 115 over the five levels, so
    // without this he would die before the last one was measured.
    zombie->currentHealth = player->currentHealth = 100;
    zombie->TakeDamage(Hit(20.f));
    player->TakeDamage(Hit(20.f));
    EXPECT_EQ(100 - zombie->currentHealth, c.zombieLoss) << static_cast<int>(c.level);
    EXPECT_EQ(100 - player->currentHealth, c.playerLoss) << static_cast<int>(c.level);
  }
}

TEST_F(KitWiringTest, TheIndicatorShowsAsTheSettingsAsk) {
  const struct {
    EDamageIndication mode;
    bool onCrate, onZombie;
  } cases[] = {{EDamageIndication::OnlyCharacters, false, true},
               {EDamageIndication::ForAll, true, true},
               {EDamageIndication::OFF, false, false}};
  for (const auto& c : cases) {
    settings->damageIndication = c.mode;
    for (bool zombie : {false, true}) {
      Health* target = nullptr;
      // Rebuilt for each target, so an indicator raised by the previous hit cannot pass for this
      // one's.
      Build([&](runtime::World& w) {
        // Both branches become a Health pointer, so OnlyCharacters has to tell the two apart by
        // the object itself.
        target = zombie ? Box<Character>(w, "Zombie", {3, 0, 0}) : Box<Health>(w, "Crate", {3, 0, 0});
      });
      target->TakeDamage(Hit(5.f));
      EXPECT_EQ(hud->indicatorShown(), zombie ? c.onZombie : c.onCrate)
          << static_cast<int>(c.mode) << (zombie ? " zombie" : " crate");
    }
  }
}

TEST_F(KitWiringTest, AnExplosionSoundsUnderTheLevelCacheAndShakesThePlayerByFalloff) {
  PlayerCharacter* player = nullptr;
  impacts::Explosion* blast = nullptr;
  Build([&](runtime::World& w) {
    player = Box<PlayerCharacter>(w, "Player", {0, 0, 0});
    // Enough health to survive a blast at its centre: the player's death stops the shaking, which
    // would spoil the checks below.
    player->currentHealth = 1000;
    player->maxHealth = 1000;
    blast = Put<impacts::Explosion>(w, At(w, "Barrel", {0, 0, 0}));
    auto clip = std::make_shared<engine::AudioClip>();
    clip->length = 2.f;
    blast->explosionSounds = {clip};
  });
  blast->StartExplode();
  engine::GameObject* sound = engine::GameObject::Find("Brev_OneShotSound");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->transform().parent(), nullptr);
  EXPECT_EQ(sound->transform().parent()->gameObject().name(), "Brev_LevelCache");
  EXPECT_EQ(sound->transform().position(), (engine::Vec3{0, 0, 0}));
  // Caught at the centre: intensity 1 (x 50) for half a second, after the hit's own shake.
  EXPECT_FLOAT_EQ(camera->shakeStrength(), 50.f);
  // 0.4 s falls inside the half second of shaking, and 0.6 s in total falls after it.
  Seconds(0.4);
  EXPECT_TRUE(camera->isShaking());
  Seconds(0.2);
  EXPECT_FALSE(camera->isShaking());
}

TEST_F(KitWiringTest, ThePlayersDeathHidesTheDisplayStillsTheCameraAndLeavesRemainsInTheCache) {
  PlayerCharacter* player = nullptr;
  // An empty builder is enough, since only the name of the instance is looked for. It has to be
  // registered before the death asks for it.
  templates.templates["Remains"] = [](runtime::World&, engine::GameObject&) {};
  Build([&](runtime::World& w) {
    player = Box<PlayerCharacter>(w, "Player", {0, 0, 0});
    player->deathObject.name = "Remains";
  });
  EXPECT_TRUE(HudElements::isActive());
  // A hit that does not kill starts a shake first, so that the still camera after Kill shows a
  // change.
  player->TakeDamage(Hit(20.f));
  ASSERT_TRUE(camera->isShaking());
  player->Kill();
  EXPECT_FALSE(HudElements::isActive());
  EXPECT_FALSE(camera->isShaking());
  EXPECT_FALSE(player->enabledSelf());
  engine::Transform* cache = weapons::LevelCache::cache();
  ASSERT_NE(cache, nullptr);
  bool remainsCached = false;
  for (int i = 0; i < cache->childCount(); ++i) {
    remainsCached |= cache->GetChild(i)->gameObject().name() == "Remains(Clone)";
  }
  EXPECT_TRUE(remainsCached);
}

}  // namespace
