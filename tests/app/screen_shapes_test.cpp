// Every scene's interface on the screens the game meets, from 4:3 to a 20:9 phone: what shows
// stays on the screen, and no two things shown (widgets or touch controls) of different groups
// lie over each other. A group is a drawn widget with all it holds (a button with its label, a
// logo with its parts); a backdrop over the whole screen is under everything by design.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "engine/event_list.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "runtime/input_sdl/sdl_input.h"
#include "runtime/session/session.h"
#include "runtime/ui/layout.h"

namespace {

namespace fs = std::filesystem;
using runtime::ui::Box;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{2400, 1080}, {1280, 720}, {1024, 768}, {800, 600}};

// A screen of a scene: after these calls ("/Object:Type.Operation"), only what lies under
// `root` is checked (a panel over the rest); empty: the whole scene. What `clear` names must
// also keep off everything else shown, the scene under a see-through backdrop included.
struct Screen {
  std::string scene;
  std::vector<std::string> calls;
  std::string root;
  std::vector<std::string> clear = {};
};

// Something the player sees, in window pixels.
struct Shown {
  std::string name;
  Box rect;
  const engine::Transform* group = nullptr;  // the outermost drawn widget holding it; none for a touch control
  bool onPanel = true;                       // under the screen's root
};

bool Draws(const engine::GameObject& o) {
  auto on = [](const engine::Component* c) { return c && c->enabledSelf(); };
  const auto* text = o.GetComponent<engine::Text>();
  const auto* image = o.GetComponent<engine::Image>();
  return (on(text) && !text->plainText().empty()) || (on(image) && image->color.a > 0) ||
         on(o.GetComponent<engine::Slider>());
}

std::string PathOf(const engine::GameObject& o) {
  std::string path;
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

bool Holds(const engine::Transform* outer, const engine::Transform* inner) {
  for (const engine::Transform* t = inner; t; t = t->parent())
    if (t == outer) return true;
  return false;
}

bool Overlap(const Box& a, const Box& b) {
  constexpr float kSlack = 0.5f;  // shared edges are not an overlap
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

std::string Describe(const Box& b) {
  return "(" + std::to_string(static_cast<int>(b.x)) + ", " + std::to_string(static_cast<int>(b.y)) + ", " +
         std::to_string(static_cast<int>(b.w)) + " x " + std::to_string(static_cast<int>(b.h)) + ")";
}

class ScreenShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = fs::temp_directory_path() / ("outbreak_screen_shapes_test_" + std::to_string(::getpid()));
  }
  void TearDown() override { fs::remove_all(data_); }

  // What the screen shows at this size; fails the test where something leaves it.
  std::vector<Shown> Lay(const Screen& s, Size size) {
    runtime::SessionOptions o;
    o.contentDir = OUTBREAK_CONTENT_DIR;
    o.dataDir = data_;
    o.echoLog = false;
    runtime::Session session(o, app::RegisterGameTypes);
    EXPECT_TRUE(session.ok()) << session.error();
    engine::Screen::SetResolution(size.width, size.height, false);
    runtime::sdl_input::SetScreen(size.width, size.height, 1.f);
    if (!session.LoadScene(s.scene)) {
      ADD_FAILURE() << s.scene << " does not load";
      return {};
    }
    session.RunSeconds(2);  // the mission's controls fade in over a second
    for (const std::string& call : s.calls) {
      const size_t colon = call.find(':'), dot = call.rfind('.');
      engine::GameObject* object = engine::GameObject::Find(call.substr(0, colon));
      EXPECT_TRUE(object && engine::CallOperation(*object, call.substr(colon + 1, dot - colon - 1), call.substr(dot + 1)))
          << call;
    }
    session.Frame();
    const engine::GameObject* root = s.root.empty() ? nullptr : engine::GameObject::Find(s.root);
    EXPECT_TRUE(s.root.empty() || root) << s.root;

    const runtime::ui::Layout layout = runtime::ui::LayOut(session.world(), {size.width, size.height, 1.f});
    const Box screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    std::vector<Shown> shown;
    std::set<const engine::Transform*> drawn;  // parents come first in the layout
    for (const runtime::ui::Widget& w : layout.widgets) {
      if (w.alpha <= 0.01f || !Draws(*w.object)) continue;
      const bool onPanel = !root || Holds(&root->transform(), &w.object->transform());
      if (!onPanel && s.clear.empty()) continue;
      Box rect = w.clipped ? w.rect.Intersect(w.clip) : w.rect;
      if (rect.w <= 0 || rect.h <= 0) continue;  // scrolled out of its view
      const std::string name = PathOf(*w.object);
      const bool wholeScreen = rect.w >= screen.w - 0.5f && rect.h >= screen.h - 0.5f;
      if (!onPanel) {
        // What lies outside the panel counts only for the widgets that must stay clear; a backdrop over
        // the whole screen (an advert's, say) is not something to stay clear of.
        if (!wholeScreen) shown.push_back({name, rect, &w.object->transform(), false});
        continue;
      }
      EXPECT_GE(rect.x, -0.5f) << name << " leaves the screen " << Describe(rect);
      EXPECT_GE(rect.y, -0.5f) << name << " leaves the screen " << Describe(rect);
      EXPECT_LE(rect.x + rect.w, screen.w + 0.5f) << name << " leaves the screen " << Describe(rect);
      EXPECT_LE(rect.y + rect.h, screen.h + 0.5f) << name << " leaves the screen " << Describe(rect);
      // A backdrop over the whole screen is under everything by design.
      if (wholeScreen) continue;
      const engine::Transform* group = &w.object->transform();
      for (const engine::Transform* t = group; t; t = t->parent())
        if (drawn.count(t)) group = t;
      drawn.insert(&w.object->transform());
      shown.push_back({name, rect, group});
    }
    if ((!root || !s.clear.empty()) && layout.touchControlsAt >= 0 && layout.touchControlsOpacity > 0.01f) {
      for (const runtime::sdl_input::TouchControl& c : runtime::sdl_input::TouchControls()) {
        if (c.name == "Stick" || c.name == "Look" || c.name == "Pause") continue;  // zones, not drawn
        shown.push_back({"touch " + c.name, {c.x, size.height - c.y - c.height, c.width, c.height}, nullptr, !root});
      }
      const engine::Vec2 base = runtime::sdl_input::StickBase();
      const float r = runtime::sdl_input::StickRadius();
      shown.push_back({"touch stick", {base.x - r, size.height - base.y - r, 2 * r, 2 * r}, nullptr, !root});
    }
    return shown;
  }

  fs::path data_;
};

TEST_F(ScreenShapes, NothingOverlapsOrLeavesTheScreen) {
  const std::string kClock = "/InGameMenu/MenuCanvas/Clock";
  const std::vector<Screen> screens = {
      {"Splash", {}, ""},
      {"MainMenu", {}, ""},
      {"LevelSelection", {}, ""},
      {"LevelSelectionClassic", {}, ""},
      {"GP", {}, ""},
      {"GP", {"/UIManager:UIManager.PausePanel"}, "/Canvas/Pause"},
      {"GP", {"/UIManager:UIManager.PausePanel"}, "/AdvertPanel"},  // the interstitial it asks for
      // The in-game menu with each of its panels; its clock stays clear of the HUD seen through it.
      {"GP", {"/UIManager:UIManager.PausePanel", "/Canvas/Pause/SaveLoad:Button.Press", "/MainCamera:Menu.ExitSaveLoad"},
       "/InGameMenu/MenuCanvas", {kClock}},
      {"GP", {"/UIManager:UIManager.PausePanel", "/Canvas/Pause/SaveLoad:Button.Press"}, "/InGameMenu/MenuCanvas",
       {kClock}},
      {"GP", {"/UIManager:UIManager.PausePanel", "/Canvas/Pause/Options:Button.Press"}, "/InGameMenu/MenuCanvas",
       {kClock}},
      {"GP", {"/UIManager:UIManager.PausePanel", "/Canvas/Pause/SaveLoad:Button.Press", "/MainCamera:Menu.ExitSaveLoad",
              "/MainCamera:Menu.OnCredits"},
       "/InGameMenu/MenuCanvas", {kClock}},
      {"GP", {"/ActivityManager:ActivityManager.CurrentActivityComplete"}, "/Canvas/MissionComplete"},
      {"GP", {"/UIManager:UIManager.MissionFailed"}, "/Canvas/MissionFailed"},
  };
  for (const Screen& s : screens) {
    for (const Size size : kSizes) {
      std::string where = s.scene + (s.calls.empty() ? "" : " after " + s.calls.back()) + " at " +
                          std::to_string(size.width) + "x" + std::to_string(size.height);
      SCOPED_TRACE(where);
      const std::vector<Shown> shown = Lay(s, size);
      for (const std::string& name : s.clear)
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& x) { return x.name == name; }))
            << name << " is not shown";
      auto checked = [&](const Shown& a, const Shown& b) {
        if (a.onPanel && b.onPanel) return true;
        return std::find(s.clear.begin(), s.clear.end(), a.name) != s.clear.end() ||
               std::find(s.clear.begin(), s.clear.end(), b.name) != s.clear.end();
      };
      for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
          const Shown &a = shown[i], &b = shown[j];
          if ((a.group && a.group == b.group) || !checked(a, b)) continue;
          EXPECT_FALSE(Overlap(a.rect, b.rect))
              << a.name << " " << Describe(a.rect) << " and " << b.name << " " << Describe(b.rect) << " overlap";
        }
    }
  }
}

}  // namespace
