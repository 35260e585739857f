// The kit's services: the ammunition store's checks, one-shot sounds and the level cache, the
// crosshair and the HUD refresh.
#include <gtest/gtest.h>

#include "engine/camera_rig.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "tests/weapons/weapons_fixture.h"
#include "weapons/ammo_backpack.h"
#include "weapons/game_settings.h"
#include "weapons/hud_elements.h"
#include "weapons/level_cache.h"
#include "weapons/player_camera.h"
#include "weapons/weapons_manager.h"

namespace {

using namespace weapons;
using engine::Vec2;

// Exercises services that are called as static functions and find their object in the running
// scene: the ammunition store, one-shot sounds and the level cache, the player and singleton
// lookups, the HUD refresh, and the camera that draws the weapon. A test therefore builds its
// scene before the first call, and pointers kept from one scene are stale once the next Scene call
// replaces it. Many checks count log lines, so the log is cleared just before the call under test
// when earlier steps may have written to it.
class AmmoBackpackTest : public testing_weapons::WeaponsTest {
 protected:
  // Kind 0 is empty, with a limit of 30 and an icon; kind 1 holds 12 of 90 and has no icon. The
  // valid indices are thus 0 and 1, and 2 is the first one past the end.
  void SetUp() override {
    WeaponsTest::SetUp();
    Scene("Store", [this](runtime::World& w) {
      auto* store = Put<AmmoBackpack>(w.CreateObject("Player"));
      store->ammunition = {{0, 30, std::make_shared<engine::Sprite>()}, {12, 90, nullptr}};
    });
  }
};

// The neutral answers do not agree with each other: a bad index counts 0 cartridges, yet IsEmpty
// says false for it. Code that relies on IsEmpty alone would take an unknown kind for a stocked
// one.
TEST_F(AmmoBackpackTest, EveryReadChecksItsIndexAndAnswersNeutrally) {
  struct Case {
    const char* line;
    std::function<bool()> neutral;
  };
  const Case cases[] = {
      {"IsEmpty ERROR: Array index out of range.", [] { return !AmmoBackpack::IsEmpty(2); }},
      {"GetCurrentAmmo ERROR: Array index out of range.", [] { return AmmoBackpack::GetCurrentAmmo(-1) == 0; }},
      {"GetMaxAmmo ERROR: Array index out of range.", [] { return AmmoBackpack::GetMaxAmmo(7) == 0; }},
      {"GetHudIcon ERROR: Array index out of range.", [] { return AmmoBackpack::GetHudIcon(2) == nullptr; }},
      {"SetCurrentAmmo ERROR: Array index out of range.", [] {
         // The refused write must not land in a neighbour either, so the last valid kind is read
         // back. That read is in range and adds no error line to the count.
         AmmoBackpack::SetCurrentAmmo(2, 5);
         return AmmoBackpack::GetCurrentAmmo(1) == 12;
       }},
  };
  for (const Case& c : cases) {
    runtime::log::Clear();
    // The call comes before the count because it is what writes the line.
    EXPECT_TRUE(c.neutral()) << c.line;
    EXPECT_EQ(CountLines(c.line), 1) << c.line;
  }
  // In range: the kind's values, no error.
  runtime::log::Clear();
  EXPECT_TRUE(AmmoBackpack::IsEmpty(0));
  EXPECT_FALSE(AmmoBackpack::IsEmpty(1));
  EXPECT_EQ(AmmoBackpack::GetMaxAmmo(1), 90);
  EXPECT_NE(AmmoBackpack::GetHudIcon(0), nullptr);
  EXPECT_EQ(CountLines("ERROR"), 0);
}

TEST_F(AmmoBackpackTest, SetCurrentAmmoClampsToTheKindsLimit) {
  // Counts are held between 0 and the kind's own 90: -5 is stored as 0 and 100 as 90, while 40 and
  // the limit itself pass unchanged.
  const std::pair<int, int> cases[] = {{-5, 0}, {40, 40}, {100, 90}, {90, 90}};
  for (auto [count, stored] : cases) {
    AmmoBackpack::SetCurrentAmmo(1, count);
    EXPECT_EQ(AmmoBackpack::GetCurrentAmmo(1), stored) << count;
  }
}

class SoundAndCacheTest : public testing_weapons::WeaponsTest {};

TEST_F(SoundAndCacheTest, OneShotSoundsLiveUnderTheCacheForTheirLifetime) {
  Scene("Level", [](runtime::World&) {});
  auto clip = std::make_shared<engine::AudioClip>();
  clip->length = 0.5f;
  struct Case {
    std::shared_ptr<engine::AudioClip> clip;
    float lifetime;
    double aliveAt, goneBy;  // seconds
  };
  // A lifetime of 0 means the clip's length, so the 0.5 s clip is still there at 0.45 s and gone
  // by 0.55 s. A given lifetime wins over the clip: 5 s outlasts it tenfold. With neither clip nor
  // lifetime the object goes in the next frame.
  const Case cases[] = {{nullptr, 0.f, 0.0, 0.02}, {clip, 0.f, 0.45, 0.55}, {clip, 5.f, 4.9, 5.1}, {nullptr, 1.f, 0.9, 1.1}};
  for (const Case& c : cases) {
    // The Ref turns false when its target is destroyed, so it can still be asked at the end of the
    // case, where a plain pointer would dangle.
    engine::Ref<engine::Transform> sound(Audio::PlayClipAtPoint(c.clip, {1, 2, 3}, c.lifetime));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->gameObject().name(), "Brev_OneShotSound");
    EXPECT_EQ(sound->parent(), LevelCache::cache());
    EXPECT_EQ(LevelCache::cache()->gameObject().name(), "Brev_LevelCache");
    if (c.clip) {
      auto* source = sound->GetComponent<engine::AudioSource>();
      ASSERT_NE(source, nullptr);
      EXPECT_TRUE(source->isPlaying());
      EXPECT_FLOAT_EQ(source->spatialBlend, 1.f);
      EXPECT_FALSE(source->loop);
      EXPECT_EQ(sound->position(), (engine::Vec3{1, 2, 3}));
    }
    if (c.aliveAt > 0) {
      Seconds(c.aliveAt);
      EXPECT_TRUE(sound) << c.lifetime;
      // Only the rest of the time is waited, since aliveAt has already passed: 0.55 less 0.45
      // leaves 0.1 s.
      Seconds(c.goneBy - c.aliveAt);
    } else {
      Frames(1);
    }
    EXPECT_FALSE(sound) << c.lifetime;
  }
}

TEST_F(SoundAndCacheTest, ASceneChangeGetsAFreshCache) {
  Scene("A", [](runtime::World&) {});
  // The first move into the cache creates it, so no setup is needed, and the second move below
  // must land under the same parent.
  auto* first = LevelCache::MoveToCache(&Make("Spark")->transform())->parent();
  ASSERT_NE(first, nullptr);
  engine::Ref<engine::Transform> old(first);
  EXPECT_EQ(LevelCache::MoveToCache(&Make("Spark2")->transform())->parent(), first);
  Scene("B", [](runtime::World&) {});
  // The old cache goes with its scene. The new one is then checked by name and not against the old
  // pointer, because a new object may be given the freed address.
  EXPECT_FALSE(old);
  auto* second = LevelCache::MoveToCache(&Make("Spark3")->transform())->parent();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->gameObject().name(), "Brev_LevelCache");
}

// The player and the scene singletons are asked for every frame and held between searches: a
// search that found none holds only until something arrives, a held one only while it is there.
TEST_F(SoundAndCacheTest, ThePlayerAndSingletonsAreFoundAgainWhenTheSceneChanges) {
  using testing_weapons::StandInCharacter;
  Scene("Lone", [this](runtime::World& w) { Put<StandInCharacter>(w.CreateObject("Zombie")); });
  EXPECT_EQ(WeaponsManager::PlayerCharacter(), nullptr);
  EXPECT_EQ(WeaponsManager::Instance(), nullptr);
  EXPECT_EQ(WeaponsManager::PlayerCharacter(), nullptr) << "asked again with nothing new";

  engine::GameObject* first = world.CreateObject("First");
  // Hidden before it becomes a player, so the search has to pass over First and settle on Second,
  // although First was created earlier.
  world.SetActive(*first, false);
  Put<StandInCharacter>(first)->player = true;
  engine::GameObject* second = world.CreateObject("Second");
  auto* player = Put<StandInCharacter>(second);
  player->player = true;
  EXPECT_EQ(WeaponsManager::PlayerCharacter(), player) << "found once it arrived";
  auto* manager = Put<WeaponsManager>(world.CreateObject("Weapons"));
  EXPECT_EQ(WeaponsManager::Instance(), manager);

  // First is shown before Second is hidden, so one visible player exists throughout and the lookup
  // has somewhere to move on to.
  world.SetActive(*first, true);
  world.SetActive(*second, false);
  EXPECT_EQ(WeaponsManager::PlayerCharacter(), first->GetComponent<StandInCharacter>()) << "the held one was hidden";
  world.Destroy(first, 0);
  // The destroyed object is gone only after a frame has run. Second is still hidden then, so no
  // player is left to find.
  Frames(1);
  EXPECT_EQ(WeaponsManager::PlayerCharacter(), nullptr) << "the held one went";
}

// A singleton's "none" holds while other types arrive (bullets fired every frame) and goes when
// one arrives, even hidden first; a held one is let go when destroyed or left behind by a scene.
TEST_F(SoundAndCacheTest, ASingletonIsFoundWhenItArrivesAndLetGoWhenItGoes) {
  Scene("Empty", [](runtime::World&) {});
  EXPECT_EQ(WeaponsManager::Instance(), nullptr);
  Put<testing_weapons::StandInCharacter>(world.CreateObject("Other"));
  EXPECT_EQ(WeaponsManager::Instance(), nullptr) << "another type arrived";

  engine::GameObject* hidden = world.CreateObject("Hidden");
  world.SetActive(*hidden, false);
  // The manager's own object is active and only its parent is hidden, so this tests visibility
  // through the whole chain of parents.
  auto* manager = Put<WeaponsManager>(world.CreateObject("Weapons", &hidden->transform()));
  EXPECT_EQ(WeaponsManager::Instance(), nullptr) << "under a hidden object";
  // Being disabled does not hide a singleton from the lookup; only an inactive object or parent
  // does.
  manager->SetEnabled(false);
  world.SetActive(*hidden, true);
  EXPECT_EQ(WeaponsManager::Instance(), manager) << "shown, though disabled";
  // Destroying the parent takes the manager with it, so the held pointer must be dropped though
  // the manager was never destroyed by name.
  world.Destroy(hidden, 0);
  Frames(1);
  EXPECT_EQ(WeaponsManager::Instance(), nullptr) << "destroyed";

  auto* again = Put<WeaponsManager>(world.CreateObject("Weapons"));
  EXPECT_EQ(WeaponsManager::Instance(), again) << "arrived later";
  // The lookup is still holding the previous scene's manager here. Were it kept, Instance() would
  // return a pointer to an object that went with its scene.
  Scene("Next", [this](runtime::World& w) { Put<WeaponsManager>(w.CreateObject("NextWeapons")); });
  ASSERT_NE(WeaponsManager::Instance(), nullptr);
  EXPECT_EQ(WeaponsManager::Instance()->gameObject().name(), "NextWeapons") << "the new scene's";
}

class HudTest : public testing_weapons::WeaponsTest {
 protected:
  // Builds the store with 7 cartridges, the manager, a gun that is not yet the current weapon and,
  // if asked, the HUD. Without a HUD the function returns early and leaves hud, crosshair and
  // informer as an earlier Build set them, so a test must not use them after Build(false).
  void Build(bool withHud, bool withPlayer = true) {
    Scene("Hud", [=, this](runtime::World& w) {
      if (withPlayer) player = Put<testing_weapons::StandInCharacter>(w.CreateObject("Player"));
      if (player) player->player = true;
      Put<AmmoBackpack>(w.CreateObject("Store"))->ammunition = {{7, 90, nullptr}};
      manager = Put<WeaponsManager>(w.CreateObject("Weapons"));
      gun = Put<testing_weapons::StandInGun>(w.CreateObject("Gun"));
      if (!withHud) return;
      hud = Put<HudElements>(w.CreateObject("HUD"));
      auto* c = w.CreateObject("Crosshair", &hud->transform());
      crosshair = Put<Crosshair>(c);
      engine::Ref<engine::RectTransform>* parts[] = {&crosshair->pointRT, &crosshair->upRT, &crosshair->downRT,
                                                     &crosshair->leftRT, &crosshair->rightRT};
      // The crosshair reaches its parts through these references, so they must be set before
      // UpdatePosition or SetActive is called.
      for (auto* part : parts) part->Reset(Put<engine::RectTransform>(w.CreateObject("Part", &c->transform())));
      informer = Put<WeaponInformer>(w.CreateObject("Informer", &hud->transform()));
      informer->currentAmmoText.Reset(Put<engine::Text>(w.CreateObject("Current")));
      informer->allAmmoText.Reset(Put<engine::Text>(w.CreateObject("All")));
      informer->shootingModeIcon.Reset(Put<engine::Image>(w.CreateObject("Mode")));
      // A real sprite, so that comparing the shown icon with it cannot succeed merely because both
      // are null.
      informer->SMSingle = std::make_shared<engine::Sprite>();
    });
  }
  // In the order up, down, left, right, which the expected lists in the tests follow.
  std::vector<Vec2> Arms() const {
    return {crosshair->upRT->anchoredPosition, crosshair->downRT->anchoredPosition,
            crosshair->leftRT->anchoredPosition, crosshair->rightRT->anchoredPosition};
  }
  testing_weapons::StandInCharacter* player = nullptr;
  WeaponsManager* manager = nullptr;
  testing_weapons::StandInGun* gun = nullptr;
  HudElements* hud = nullptr;
  Crosshair* crosshair = nullptr;
  WeaponInformer* informer = nullptr;
};

TEST_F(HudTest, CrosshairArmsSpreadByHalfTheValueOnlyWhileShown) {
  Build(true);
  crosshair->UpdatePosition(40);
  EXPECT_EQ(Arms(), (std::vector<Vec2>{{0, 20}, {0, -20}, {-20, 0}, {20, 0}}));
  EXPECT_EQ(crosshair->pointRT->anchoredPosition, (Vec2{0, 0}));
  hud->gameObject().SetActive(false);
  // A value of 10 would bring the arms in to 5; they stay at 20 because the HUD above the
  // crosshair is hidden.
  crosshair->UpdatePosition(10);
  EXPECT_EQ(Arms(), (std::vector<Vec2>{{0, 20}, {0, -20}, {-20, 0}, {20, 0}}));
}

TEST_F(HudTest, CrosshairViewsShowPointAndArms) {
  Build(true);
  const std::tuple<ECrosshairView, bool, bool> cases[] = {{ECrosshairView::None, false, false},
                                                          {ECrosshairView::OnlyPoint, true, false},
                                                          {ECrosshairView::OnlyCross, false, true},
                                                          {ECrosshairView::All, true, true},
                                                          {static_cast<ECrosshairView>(9), false, false}};
  for (auto [view, point, arms] : cases) {
    crosshair->SetActive(view);
    EXPECT_EQ(crosshair->pointRT->gameObject().activeSelf(), point) << static_cast<int>(view);
    for (auto* arm : {crosshair->upRT.get(), crosshair->downRT.get(), crosshair->leftRT.get(), crosshair->rightRT.get()})
      EXPECT_EQ(arm->gameObject().activeSelf(), arms) << static_cast<int>(view);
  }
}

TEST_F(HudTest, UpdateHudShowsTheFirearmsReadout) {
  Build(true);
  manager->SetCurrentWeapon(gun, 2);
  EXPECT_EQ(WeaponsManager::weaponIndex(), 2);
  EXPECT_FALSE(WeaponsManager::isMelee());
  // With false the refresh needs no settings: it fills in the ammunition, the mode icon and the
  // arms. The 7 is the store's count from Build, and arms at 20 mean the gun reported a spread of
  // 40.
  WeaponsManager::UpdateHud(false);
  EXPECT_EQ(informer->currentAmmoText->text, "12");
  EXPECT_EQ(informer->allAmmoText->text, "7");
  EXPECT_EQ(informer->shootingModeIcon->sprite, informer->SMSingle);
  EXPECT_EQ(crosshair->upRT->anchoredPosition, (Vec2{0, 20}));
  // A dead player's readout is left alone.
  player->health = 0;
  // Changing the count makes a refresh visible: had the dead player's readout been updated, it
  // would show 3.
  gun->loaded = 3;
  WeaponsManager::UpdateHud(false);
  EXPECT_EQ(informer->currentAmmoText->text, "12");
}

TEST_F(HudTest, UpdateHudWithoutWeaponOrHudWritesOneLineAndNothingElse) {
  Build(true);
  WeaponsManager::UpdateHud(true);
  EXPECT_EQ(CountLines("UpdateHud: no current weapon."), 1);
  EXPECT_EQ(WeaponsManager::weaponIndex(), -1);

  Build(false);
  manager->SetCurrentWeapon(gun, 0);
  // Building the scene may log lines of its own, and the next check counts the whole log to prove
  // that just one was written.
  runtime::log::Clear();
  WeaponsManager::UpdateHud(true);
  EXPECT_EQ(runtime::log::Lines().size(), 1u);
  EXPECT_EQ(CountLines("no Crosshair or WeaponInformer in the scene."), 1);
}

TEST_F(HudTest, UpdateAllWithoutSettingsWritesOneLine) {
  Build(true);
  // The settings are cached outside the scene, so an earlier test's copy has to be dropped before
  // the load can fail.
  GameSettings::ForgetCached();
  manager->SetCurrentWeapon(gun, 0);
  runtime::log::Clear();
  WeaponsManager::UpdateHud(true);
  EXPECT_EQ(CountLines("ERROR"), 1);  // the loader's own warning names the missing asset too
  EXPECT_EQ(CountLines("\"GameSettings\" is missing"), 1);
  // The refresh gives up when the settings are missing, before it reaches the readout.
  EXPECT_EQ(informer->currentAmmoText->text, "");

  // With settings, the crosshair follows showCrosshair; a melee weapon shows the point only.
  auto settings = std::make_shared<GameSettings>();
  // ForgetCached is not called again, so the refresh below also shows that a failed load is not
  // remembered: the next request looks the asset up anew.
  source.assets["GameSettings"] = settings;
  manager->SetCurrentWeapon(Put<testing_weapons::StandInCharacter>(Make("Knife")), 1);
  WeaponsManager::UpdateHud(true);
  EXPECT_TRUE(WeaponsManager::isMelee());
  EXPECT_TRUE(crosshair->pointRT->gameObject().activeSelf());
  EXPECT_FALSE(crosshair->upRT->gameObject().activeSelf());
  GameSettings::SetDamageIndication(EDamageIndication::OFF);
  // The setter changes the loaded object itself, not a copy, so the change is visible through the
  // test's own pointer.
  EXPECT_EQ(settings->damageIndication, EDamageIndication::OFF);
  // The cache would outlast this test and hand these settings to the next one.
  GameSettings::ForgetCached();
}

}  // namespace

namespace {

// A close-up or a camera shot is not the player's view: the gun drawn over it would hang in the
// air beside the survivor's face.
class PlayerCameraTest : public testing_weapons::WeaponsTest {
 protected:
  // The brain and the virtual camera must be registered before a scene is built with them.
  void SetUp() override {
    WeaponsTest::SetUp();
    engine::RegisterCameraRigTypes();
  }
};

TEST_F(PlayerCameraTest, TheWeaponCameraDrawsOnlyOverThePlayersOwnView) {
  struct Case {
    const char* what;
    bool gunOnBefore;
  };
  for (const Case c : {Case{"a shown gun comes back after the shot", true}, Case{"a hidden gun stays hidden", false}}) {
    engine::Camera* gun = nullptr;
    engine::VirtualCamera* shot = nullptr;
    Scene("Shot", [&](runtime::World& w) {
      auto* eyeObject = w.CreateObject("ViewCamera");
      auto* eye = Put<engine::Camera>(eyeObject);
      // The brain sits on the view camera and lets an enabled virtual camera take over the view;
      // with none enabled, the view is the player's own.
      Put<engine::CameraBrain>(eyeObject);
      gun = Put<engine::Camera>(w.CreateObject("WeaponCamera", &eyeObject->transform()));
      auto* rig = Put<PlayerCamera>(w.CreateObject("CameraRig"));
      rig->mainCamera.Reset(eye);
      rig->secondCamera.Reset(gun);
      shot = Put<engine::VirtualCamera>(w.CreateObject("CloseUp"));
      // The shot starts switched off, so the first frame runs with the player's view and shows
      // that the rig leaves the gun's camera as it was set.
      shot->SetEnabled(false);
    });
    gun->SetEnabled(c.gunOnBefore);
    Frames(1);
    EXPECT_EQ(gun->enabledSelf(), c.gunOnBefore) << c.what;
    shot->SetEnabled(true);
    Frames(1);
    // Holds in both cases, but only in the first did the rig have to switch the camera off.
    EXPECT_FALSE(gun->enabledSelf()) << c.what;
    EXPECT_TRUE(PlayerCamera::Instance()->weaponViewHidden()) << c.what;
    shot->SetEnabled(false);
    Frames(1);
    // The state from before the shot comes back. Simply switching the camera on would fail the
    // second case, where the gun was already hidden.
    EXPECT_EQ(gun->enabledSelf(), c.gunOnBefore) << c.what;
    EXPECT_FALSE(PlayerCamera::Instance()->weaponViewHidden()) << c.what;
  }
}

}  // namespace
