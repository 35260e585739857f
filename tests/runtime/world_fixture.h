// A world with components that write down every call they get, and a scene source that builds
// scenes from code.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "runtime/core/builtin_types.h"
#include "runtime/core/input_state.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace testing_world {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

inline void Note(const engine::Component& c, const std::string& what) {
  Journal().push_back(c.name() + "." + what);
}

// Writes down its lifecycle; per-frame handlers too.
class Probe : public engine::Component {
 public:
  bool hideInAwake = false;
  int counter = 0;
  engine::Ref<engine::GameObject> buddy;

  void Awake() override {
    Note(*this, "Awake");
    if (hideInAwake) gameObject().SetActive(false);
  }
  void OnEnable() override { Note(*this, "OnEnable"); }
  void Start() override { Note(*this, "Start"); }
  void Update() override { Note(*this, "Update"); }
  void LateUpdate() override { Note(*this, "LateUpdate"); }
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
  void OnDisable() override { Note(*this, "OnDisable"); }
  void OnDestroy() override { Note(*this, "OnDestroy"); }
  void Poke() { Note(*this, "Poke"); ++counter; }
  void Add(int n) { counter += n; }

  static void Describe(engine::TypeBuilder<Probe>& t) {
    t.Field("hideInAwake", &Probe::hideInAwake)
        .Field("counter", &Probe::counter)
        .Field("buddy", &Probe::buddy)
        .Op("Poke", &Probe::Poke)
        .Op("Add", &Probe::Add);
  }
};

// Only lifecycle, no per-frame handlers: never visited in frames.
class Quiet : public engine::Component {
 public:
  void Awake() override { Note(*this, "Awake"); }
  void Start() override { Note(*this, "Start"); }
};

class CodeSource : public runtime::SceneSource {
 public:
  std::map<std::string, std::function<void(runtime::World&)>> scenes;
  bool HasScene(const std::string& name) const override { return scenes.count(name) > 0; }
  std::vector<std::string> SceneNames() const override {
    std::vector<std::string> n;
    for (auto& [k, v] : scenes) n.push_back(k);
    return n;
  }
  bool BuildScene(const std::string& name, runtime::World& world) override {
    scenes.at(name)(world);
    return true;
  }
  // Templates made by code: the function fills the template's stored original.
  std::map<std::string, std::function<void(runtime::World&, engine::GameObject&)>> templates;
  engine::GameObject* BuildTemplate(const std::string& name, runtime::World& world) override {
    auto found = templates.find(name);
    if (found == templates.end()) return nullptr;
    engine::GameObject* original = world.CreateTemplateObject(name);
    found->second(world, *original);
    return original;
  }
  std::map<std::string, std::shared_ptr<engine::Asset>> assets;  // what LoadAsset finds by name
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name) override {
    auto found = assets.find(name);
    return found == assets.end() ? nullptr : found->second;
  }
};

// Scene building inside a builder: a component put on an object with the world's hooks, and an
// object placed at a point. Fixtures whose tests build scenes in code take these as a base.
struct SceneBuilding {
  template <class T>
  static T* Put(runtime::World& w, engine::GameObject* o) {
    return static_cast<T*>(w.AddComponent(*o, std::make_shared<T>(), engine::HooksOf<T>()));
  }
  static engine::GameObject* At(runtime::World& w, const std::string& name, engine::Vec3 p,
                                engine::Transform* parent = nullptr) {
    engine::GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(p);
    return o;
  }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::RegisterBuiltinTypes();
    engine::TypeRegistry::Get().RegisterComponent<Probe>("Probe");
    runtime::log::SetEcho(false);
    runtime::log::Clear();
    runtime::input::Reset();
    world.MakeCurrent();
    world.SetSceneSource(&source);
    Journal().clear();
  }

  template <class T = Probe>
  T* Add(engine::GameObject* o) {
    return o->AddComponent<T>();
  }
  engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
    return world.CreateObject(name, parent);
  }
  // Runs `frames` frames of 1/60 s.
  void Frames(int frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
  // Frames until `seconds` of frame time have passed, at 1/60 s a frame.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
  // The same without fixed steps, whose count depends on the frame times.
  std::vector<std::string> TakeFrames() {
    auto j = Take();
    std::erase_if(j, [](const std::string& s) { return s.ends_with(".FixedUpdate"); });
    return j;
  }

  // Builds the scene `name` with `build` and brings it to life (Awake, OnEnable, Start).
  template <class Build>
  void Scene(const std::string& name, Build build) {
    source.scenes[name] = build;
    ASSERT_TRUE(world.LoadSceneNow(name));
  }
  // An empty scene a load can switch to.
  void Destination(const std::string& name) {
    source.scenes[name] = [](runtime::World&) {};
  }
  // Log lines written since the test began that contain `needle`.
  static int CountLines(const std::string& needle) {
    int n = 0;
    for (const auto& line : runtime::log::Lines()) n += line.text.find(needle) != std::string::npos ? 1 : 0;
    return n;
  }

  CodeSource source;
  runtime::World world;
};

}  // namespace testing_world
