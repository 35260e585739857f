// The cutscene director: activation spans, keys, signals once and in order, skipping, the end,
// Stop and a second Play; bindings that do not fit and cutscenes from content.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera_rig.h"
#include "engine/cutscene.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "tests/runtime/world_fixture.h"

namespace {

using engine::CutsceneDirector;
using engine::CutsceneTrack;
using engine::CutsceneTrackKind;
using engine::GameObject;
using ::testing::ElementsAre;
using testing_world::Journal;

// Writes down that a signal reached it.
class Cue : public engine::Component {
 public:
  // The entry starts with the object's name, so cues on different objects share one journal and
  // their order can be compared: the cue on "Early" writes "Early.Hit".
  void Hit() { Journal().push_back(name() + ".Hit"); }
  // Event calls name the method by text, so "Hit" here must match the string in the signal and
  // onStopped calls built in SetUp.
  static void Describe(engine::TypeBuilder<Cue>& t) { t.Op("Hit", &Cue::Hit); }
};

// Builds a track without keys. Signals pass only a start. "Move" also leaves end at 0, yet it runs
// to its last key at 2 s, so an end of 0 does not cut a track short there.
CutsceneTrack Track(std::string name, CutsceneTrackKind kind, float start, float end = 0.f) {
  CutsceneTrack t;
  t.name = std::move(name);
  t.kind = kind;
  t.start = start;
  t.end = end;
  return t;
}

class CutsceneTest : public testing_world::WorldTest {
 protected:
  // Types are registered before the scene is built, because the scene adds those components. The
  // journal is cleared last, so each test starts from an empty one.
  void SetUp() override {
    WorldTest::SetUp();
    engine::RegisterCameraRigTypes();
    engine::RegisterCutsceneTypes();
    engine::TypeRegistry::Get().RegisterComponent<Cue>("Cue");
    Scene("Street", [this](runtime::World&) {
      shown = Make("Banner");
      mover = Make("Car");
      camera = Make("ShotCamera");
      camera->AddComponent<engine::Camera>();
      cues = Make("Cues");
      cues->AddComponent<Cue>();
      // Each child carries the name of a signal track, which lets the loop below find its target
      // by that same name.
      for (const char* n : {"Early", "Tied1", "Tied2", "Late", "AtEnd"}) Make(n, &cues->transform())->AddComponent<Cue>();
      auto asset = std::make_shared<engine::CutsceneAsset>();
      asset->SetAssetName("Intro");
      asset->duration = 2.f;
      auto move = Track("Move", CutsceneTrackKind::Animation, 0.f);
      // Four units in two seconds, so x is twice the time: 0.5 at 0.25 s, 3 at 1.5 s.
      move.positionKeys = {{0.f, {0, 0, 0}}, {2.f, {4, 0, 0}}};
      // The turn ends at 1 s, halfway through the cutscene; at 0.5 s it has reached 45 degrees.
      move.rotationKeys = {{0.f, {0, 0, 0}}, {1.f, {0, 90, 0}}};
      auto cam = Track("Cam", CutsceneTrackKind::Camera, 0.f, 1.f);
      // A single key holds its value, so the camera stays at y = 5 while the field of view
      // changes.
      cam.positionKeys = {{0.f, {0, 5, 0}}};
      cam.fieldOfViewKeys = {{0.f, 60.f}, {1.f, 30.f}};
      // Signals listed out of time order: they fire by time, ties in track order.
      asset->tracks = {Track("Banner", CutsceneTrackKind::Activation, 0.5f, 1.5f), move, cam,
                       Track("Late", CutsceneTrackKind::Signal, 1.f),  Track("Tied1", CutsceneTrackKind::Signal, 0.5f),
                       Track("Tied2", CutsceneTrackKind::Signal, 0.5f), Track("Early", CutsceneTrackKind::Signal, 0.f),
                       Track("AtEnd", CutsceneTrackKind::Signal, 2.f)};
      director = Make("Director")->AddComponent<CutsceneDirector>();
      director->playableAsset = asset;
      // The tests rely on this order: "Banner" is bindings[0], and the first binding a test
      // appends becomes bindings[3].
      director->bindings = {{"Banner", engine::Ref<GameObject>(shown)},
                            {"Move", engine::Ref<GameObject>(mover)},
                            {"Cam", engine::Ref<GameObject>(camera)}};
      for (const char* n : {"Early", "Tied1", "Tied2", "Late", "AtEnd"}) {
        engine::CutsceneSignal s;
        s.track = n;
        // Each signal track calls the cue of the same name. Five entries are made here, so one
        // appended by a test is signals[5].
        s.events.calls.push_back({engine::Ref<GameObject>(&cues->transform().Find(n)->gameObject()), "Cue", "Hit", {}});
        director->signals.push_back(s);
      }
      // Two ways to hear of the stop: a call held as data and a listener in code. The journal
      // expects the call first, then the listener.
      director->onStopped.calls.push_back({engine::Ref<GameObject>(cues), "Cue", "Hit", {}});
      director->AddStoppedListener([] { Journal().push_back("listener"); });
    });
    Journal().clear();
  }
  // Steps of 0.25 add up exactly in binary, so frames land right on the track times 0.5, 1, 1.5
  // and 2 instead of just beside them.
  void Quarter(int n = 1) { Frames(n, 0.25); }
  float Fov() { return camera->GetComponent<engine::Camera>()->fieldOfView; }

  // Filled in by the scene callback during SetUp; the fixture only points at these objects and
  // does not delete them.
  GameObject *shown = nullptr, *mover = nullptr, *camera = nullptr, *cues = nullptr;
  CutsceneDirector* director = nullptr;
};

TEST_F(CutsceneTest, TracksFollowTheirSpansAndKeysAndSignalsFireOnceInOrder) {
  EXPECT_FALSE(director->isPlaying());
  EXPECT_TRUE(shown->activeSelf());  // untouched before it plays
  director->Play();
  EXPECT_TRUE(director->isPlaying());
  EXPECT_FLOAT_EQ(director->duration(), 2.f);
  EXPECT_FALSE(shown->activeSelf());  // applied at once: before its span
  // The signal at time 0 fires inside Play, before any frame has run.
  EXPECT_THAT(Journal(), ElementsAre("Early.Hit"));
  Quarter();
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_NEAR(mover->transform().position().x, 0.5f, 1e-4f);
  // An eighth of the cutscene but a quarter of the zoom: 60 - 30 * 0.25 = 52.5.
  EXPECT_NEAR(Fov(), 52.5f, 1e-3f);
  Quarter();  // 0.5 s
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_NEAR(mover->transform().eulerAngles().y, 45.f, 0.05f);
  EXPECT_NEAR(camera->transform().position().y, 5.f, 1e-4f);
  Quarter(2);  // 1 s
  EXPECT_NEAR(Fov(), 30.f, 1e-3f);
  Quarter(2);  // 1.5 s: the span is half open
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_NEAR(mover->transform().position().x, 3.f, 1e-4f);
  Quarter(2);  // 2 s: the end, its state applied, then the stop
  EXPECT_NEAR(mover->transform().position().x, 4.f, 1e-4f);
  EXPECT_FALSE(director->isPlaying());
  // Stopping puts the clock back to 0 but not the objects: the mover keeps the x of 4 it reached
  // at the end.
  EXPECT_FLOAT_EQ(director->time(), 0.f);
  // One more second, to show that nothing fires again after the stop.
  Quarter(4);
  EXPECT_THAT(Journal(), ElementsAre("Early.Hit", "Tied1.Hit", "Tied2.Hit", "Late.Hit", "AtEnd.Hit", "Cues.Hit", "listener"));
}

TEST_F(CutsceneTest, SettingTheTimeSkipsSignalsAndAppliesTheStateThere) {
  director->Play();
  Quarter();
  director->SetTime(1.f);  // the tied signals are passed over; the one at 1 s fires
  // SetTime applies the state itself, with no frame in between: 1 s lies inside the banner's span
  // of 0.5 to 1.5.
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_NEAR(mover->transform().position().x, 2.f, 1e-4f);
  EXPECT_NEAR(Fov(), 30.f, 1e-3f);
  // "Late" must have fired during the earlier call, since this jump from 1 s would otherwise pass
  // it over.
  director->SetTime(2.f - 0.1f);  // a skip button's time
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_NEAR(mover->transform().position().x, 3.8f, 1e-4f);
  EXPECT_TRUE(director->isPlaying());
  // 1.9 + 0.25 runs past the end at 2 s, so this frame fires "AtEnd" and then stops the director.
  Quarter();
  EXPECT_FALSE(director->isPlaying());
  EXPECT_THAT(Journal(), ElementsAre("Early.Hit", "Late.Hit", "AtEnd.Hit", "Cues.Hit", "listener"));

  // Out of range: clamped; setting it to the very end ends on the next step.
  director->Play();
  director->SetTime(-3.f);
  EXPECT_FLOAT_EQ(director->time(), 0.f);
  director->SetTime(50.f);
  EXPECT_FLOAT_EQ(director->time(), 2.f);
  Quarter();
  EXPECT_FALSE(director->isPlaying());
}

TEST_F(CutsceneTest, StopPauseAndASecondPlayThatRestarts) {
  director->Play();
  Quarter(3);
  director->Pause();
  EXPECT_FALSE(director->isPlaying());
  // A whole second goes by while paused, and the time stays at the 0.75 it had reached.
  Quarter(4);
  EXPECT_NEAR(director->time(), 0.75f, 1e-5f);
  director->Resume();
  Quarter();
  EXPECT_NEAR(director->time(), 1.f, 1e-5f);
  // Restarting is not a stop: the journal below holds a second "Early.Hit" here, but no "Cues.Hit"
  // or "listener" until Stop is called.
  director->Play();  // from the start again: its signals fire again
  EXPECT_FLOAT_EQ(director->time(), 0.f);
  Quarter();
  director->Stop();
  EXPECT_FALSE(director->isPlaying());
  EXPECT_NEAR(mover->transform().position().x, 0.5f, 1e-4f);  // left where it was
  director->Stop();  // not playing: nothing more
  // Two seconds, the full length, so a director still running would have fired its remaining
  // signals by now.
  Quarter(8);
  EXPECT_THAT(Journal(), ElementsAre("Early.Hit", "Tied1.Hit", "Tied2.Hit", "Late.Hit", "Early.Hit", "Cues.Hit", "listener"));
}

TEST_F(CutsceneTest, BindingsThatDoNotFitAreNamedAndSkipped) {
  director->bindings.push_back({"Crane", engine::Ref<GameObject>(mover)});
  director->bindings.push_back({"Banner", engine::Ref<GameObject>()});
  // With this, both bindings for "Banner" lack an object, so the track as a whole counts as bound
  // to nothing.
  director->bindings[0].target.Reset(nullptr);
  // "Move" exists but is an animation track, so it is reported as not being a signal track.
  director->signals.push_back({"Move", {}});
  director->Play();
  Quarter(2);
  // Counts of exactly 1 after two frames show that a problem is logged once and not again on each
  // frame.
  EXPECT_EQ(CountLines("CutsceneDirector on '/Director' in scene 'Street': bindings[3].track: cutscene 'Intro' has no track 'Crane'"), 1);
  EXPECT_EQ(CountLines("bindings[0].target: no object for track 'Banner'"), 1);
  EXPECT_EQ(CountLines("signals[5].track: cutscene 'Intro' has no signal track 'Move'"), 1);
  EXPECT_EQ(CountLines("track 'Banner' of cutscene 'Intro' is bound to nothing"), 1);
  EXPECT_NEAR(mover->transform().position().x, 1.f, 1e-4f);  // the rest plays on
  // Clearing the field does not touch the running playback; SetTime below still moves the car to x
  // = 2. Only the next Play notices that there is no cutscene.
  director->playableAsset.reset();  // the one playing goes on
  Quarter();
  director->SetTime(1.f);
  EXPECT_NEAR(mover->transform().position().x, 2.f, 1e-4f);
  director->Stop();
  director->Play();
  EXPECT_EQ(CountLines("Play without a cutscene"), 1);
  EXPECT_FALSE(director->isPlaying());
}

// A cutscene asset and a director authored as content; a track of an unknown kind is named.
class CutsceneContentTest : public ::testing::Test {
 protected:
  // This fixture does without WorldTest, so it registers the types, empties the log and connects
  // the world to the library itself. The library must be the scene source before LoadSceneNow is
  // called.
  void SetUp() override {
    runtime::RegisterBuiltinTypes();
    engine::RegisterCutsceneTypes();
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    world.MakeCurrent();
    world.SetSceneSource(&lib);
  }
  runtime::World world;
  runtime::content::ContentLibrary lib;
};

TEST_F(CutsceneContentTest, DirectorFromContentPlaysOnAwake) {
  // "Cam" gives neither start nor end, and its keys still move it over the whole second.
  lib.AddAssetText("Flyby", R"({"type": "CutsceneAsset", "fields": {"duration": 1, "tracks": [
    {"name": "Sign", "kind": "Activation", "start": 0, "end": 0.5},
    {"name": "Cam", "kind": "Camera", "positionKeys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 10]}]}]}})");
  lib.AddSceneText("Street", R"({"objects": [{"name": "Sign"}, {"name": "Cam"},
    {"name": "Director", "components": [{"type": "CutsceneDirector", "fields": {"playableAsset": "Flyby",
      "playOnAwake": true, "bindings": [{"track": "Sign", "target": "Sign"}, {"track": "Cam", "target": "Cam"}]}}]}]})");
  // On failure the first problem is printed, with a guard for an empty list.
  ASSERT_TRUE(world.LoadSceneNow("Street")) << (lib.lastProblems().empty() ? "" : lib.lastProblems()[0].ToString());
  auto* director = GameObject::Find("Director")->GetComponent<CutsceneDirector>();
  GameObject* sign = GameObject::Find("Sign");
  // No step has run yet: playOnAwake starts the cutscene as part of loading the scene.
  EXPECT_TRUE(director->isPlaying());
  EXPECT_TRUE(sign->activeSelf());
  // Thirty steps of 1/60 s make half a second: halfway between the camera keys, so z = 5, and the
  // end of the sign's span.
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
  EXPECT_NEAR(GameObject::Find("Cam")->transform().position().z, 5.f, 1e-3f);
  EXPECT_FALSE(sign->activeSelf());
}

TEST_F(CutsceneContentTest, UnknownTrackKindIsReportedWithFileAndField) {
  // The last argument is the file name that the problem text must repeat.
  lib.AddAssetText("Bad", R"({"type": "CutsceneAsset", "fields": {"duration": 1, "tracks": [
    {"name": "X", "kind": "Explosion"}]}})", "bad_cutscene.json");
  lib.AddSceneText("Street", R"({"objects": [{"name": "Director", "components": [
    {"type": "CutsceneDirector", "fields": {"playableAsset": "Bad"}}]}]})");
  // The scene's own text is in order; the bad asset it refers to is enough to make the load fail.
  EXPECT_FALSE(world.LoadSceneNow("Street"));
  ASSERT_FALSE(lib.lastProblems().empty());
  const std::string problem = lib.lastProblems()[0].ToString();
  EXPECT_THAT(problem, ::testing::HasSubstr("bad_cutscene.json"));
  EXPECT_THAT(problem, ::testing::HasSubstr("kind"));
  EXPECT_THAT(problem, ::testing::HasSubstr("Explosion"));
}

}  // namespace
