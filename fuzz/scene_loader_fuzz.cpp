// Feeds arbitrary bytes to the content loader: as a scene, as a template placed by a scene and
// as an asset, with every component type of the game registered. Whatever the bytes, the loader reports problems; it never crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "engine/event_list.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "runtime/content/content_library.h"
#include "runtime/core/log_buffer.h"
#include "runtime/core/world.h"

namespace {

using engine::GameObject;
using engine::Ref;

enum class Kind { Walker, Runner, Crawler };

// A template whose copies spawn copies of it would never end; each input gets a few spawns.
int gSpawnBudget = 0;

struct Part {
  int n = 0;
  std::vector<float> weights;
  Ref<GameObject> link;
  static void Describe(engine::TypeBuilder<Part>& t) {
    t.Field("n", &Part::n).Field("weights", &Part::weights).Field("link", &Part::link);
  }
};

class Blob : public engine::Asset {
 public:
  float size = 1;
  std::shared_ptr<Blob> next;
  engine::TemplateRef spawn;
  std::vector<int> ids;
  static void Describe(engine::TypeBuilder<Blob>& t) {
    t.Field("size", &Blob::size).Field("next", &Blob::next).Field("spawn", &Blob::spawn).Field("ids", &Blob::ids);
  }
};

class Widget : public engine::Component {
 public:
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  engine::Vec2 v2;
  engine::Vec3 v3;
  engine::Quat q;
  engine::Color c;
  Kind kind = Kind::Walker;
  Ref<GameObject> object;
  Ref<Widget> widget;
  Ref<engine::Transform> transformRef;
  engine::TemplateRef spawn;
  std::shared_ptr<Blob> blob;
  engine::EventList onStart;
  std::vector<engine::Vec3> points;
  std::vector<std::vector<int>> grid;
  Part part;
  std::vector<Part> parts;

  // Runs what content wired up, as a game would.
  void Start() override {
    onStart.Invoke();
    if (!spawn.empty() && gSpawnBudget > 0) {
      --gSpawnBudget;
      engine::Instantiate(spawn);
    }
  }
  void Ping() { ++i; }
  void Set(float x) { f = x; }
  void Name(std::string x) { s = std::move(x); }
  void Flag(bool x) { b = x; }
  void Count(int x) { i += x; }
  void Aim(engine::Vec3 x) { v3 = x; }
  void Hook(GameObject* o) { object = o; }
  void Kill() { engine::Destroy(&gameObject()); }

  static void Describe(engine::TypeBuilder<Widget>& t) {
    t.Field("b", &Widget::b)
        .Field("i", &Widget::i)
        .Field("f", &Widget::f)
        .Field("s", &Widget::s)
        .Field("v2", &Widget::v2)
        .Field("v3", &Widget::v3)
        .Field("q", &Widget::q)
        .Field("c", &Widget::c)
        .Field("kind", &Widget::kind)
        .Field("object", &Widget::object)
        .Field("widget", &Widget::widget)
        .Field("transform", &Widget::transformRef)
        .Field("spawn", &Widget::spawn)
        .Field("blob", &Widget::blob)
        .Field("onStart", &Widget::onStart)
        .Field("points", &Widget::points)
        .Field("grid", &Widget::grid)
        .Field("part", &Widget::part)
        .Field("parts", &Widget::parts)
        .Op("Ping", &Widget::Ping)
        .Op("Set", &Widget::Set)
        .Op("Name", &Widget::Name)
        .Op("Flag", &Widget::Flag)
        .Op("Count", &Widget::Count)
        .Op("Aim", &Widget::Aim)
        .Op("Hook", &Widget::Hook)
        .Op("Kill", &Widget::Kill);
  }
};

class Gadget : public Widget {
 public:
  float extra = 0;
  static void Describe(engine::TypeBuilder<Gadget>& t) { t.Base<Widget>().Field("extra", &Gadget::extra); }
};

bool Setup() {
  // Every type the game registers (the runtime's built-in ones with them), so that content may
  // use any of the game's components, and a few of our own with every kind of field.
  app::RegisterGameTypes();
  auto& r = engine::TypeRegistry::Get();
  r.RegisterEnum<Kind>("Kind", {{"Walker", Kind::Walker}, {"Runner", Kind::Runner}, {"Crawler", Kind::Crawler}});
  r.RegisterStruct<Part>("Part");
  r.RegisterAsset<Blob>("Blob");
  r.RegisterComponent<Widget>("Widget");
  r.RegisterComponent<Gadget>("Gadget");
  // OUTBREAK_FUZZ_VERBOSE=1 shows the log, to see what a seed or a crash input does.
  runtime::log::SetEcho(std::getenv("OUTBREAK_FUZZ_VERBOSE") != nullptr);
  runtime::log::SetCapacity(256);
  return true;
}

const char* kZombie = R"({"name": "Zombie", "tag": "Enemy", "children": [
  {"name": "Head", "components": [{"type": "Widget", "fields": {"object": "Zombie", "onStart": [{"target": "Zombie/Head", "op": "Ping"}]}}]}]})";
const char* kNest = R"({"name": "Nest", "children": [{"template": "Zombie", "name": "Z1"}, {"template": "Zombie"}]})";
const char* kSlime = R"({"type": "Blob", "fields": {"size": 2, "next": "Goo", "spawn": "Zombie", "ids": [1, 2]}})";
const char* kGoo = R"({"type": "Blob"})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = Setup();
  (void)ready;
  runtime::log::Clear();
  gSpawnBudget = 8;
  std::string text(reinterpret_cast<const char*>(data), size);

  runtime::content::ContentLibrary lib;
  lib.AddTemplateText("Zombie", kZombie);
  lib.AddTemplateText("Nest", kNest);
  lib.AddAssetText("Slime", kSlime);
  lib.AddAssetText("Goo", kGoo);
  lib.AddSceneText("Fuzz", text);
  lib.AddTemplateText("Input", text);
  lib.AddAssetText("Input", text);
  lib.AddSceneText("Placer", R"({"objects": [{"template": "Input"}, {"template": "Input", "name": "Again"}]})");

  runtime::World world;
  world.MakeCurrent();
  world.SetSceneSource(&lib);
  if (world.LoadSceneNow("Fuzz")) {
    world.Step(0.02);
    world.Step(0.02);
  }
  if (world.LoadSceneNow("Placer")) world.Step(0.02);
  lib.FindAsset("Input");
  return 0;
}
