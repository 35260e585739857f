// The widgets without a window: which taps reach a button, what rich text reads as, slider
// moves, scroll drags and their handlers, layout sizes, the main camera, and the scenario's drag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/event_list.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "runtime/platform/platform_state.h"
#include "runtime/scenario/scenario.h"
#include "runtime/ui/rich_text.h"
#include "tests/runtime/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using testing_world::Probe;

// Follows a drag the way the paged level screen does: notes each notification, the content's
// position at the time and when the moves began and ended.
class DragLog : public engine::Component,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
 public:
  // Counts for the whole life of the component: nothing resets them between drags, so a test that
  // drags twice reads the sum.
  int begins = 0, moves = 0, ends = 0;
  // Both stay at -1 until the matching notification comes.
  float firstMoveAt = -1, lasted = -1;  // unscaled seconds from the first move to the end
  std::vector<float> contentX;  // at each move
  std::vector<float> moveAt;    // unscaled seconds after the first move
  // Left null, the moves are still counted and timed but contentX stays empty.
  engine::Ref<engine::RectTransform> content;

  void OnBeginDrag(const engine::PointerEventData&) override { ++begins; }
  // The first move sets the time origin, so moveAt starts with 0 and firstMoveAt holds the
  // absolute time. The origin is taken once per component, not once per drag: moves of a second
  // drag are still measured from the very first move.
  void OnDrag(const engine::PointerEventData&) override {
    if (moves++ == 0) firstMoveAt = engine::Time::unscaledTime();
    moveAt.push_back(engine::Time::unscaledTime() - firstMoveAt);
    if (content) contentX.push_back(content->anchoredPosition.x);
  }
  // Measured from the first move, not from OnBeginDrag, so any wait between the begin and the
  // first move is left out.
  void OnEndDrag(const engine::PointerEventData&) override {
    ++ends;
    lasted = engine::Time::unscaledTime() - firstMoveAt;
  }
  // The names given here are what scenario steps read, as in "DragLog.moveAt", and what the scene
  // file sets, as in "content". contentX is not among them, so just the C++ tests can look at it.
  static void Describe(engine::TypeBuilder<DragLog>& t) {
    t.Field("begins", &DragLog::begins)
        .Field("moves", &DragLog::moves)
        .Field("ends", &DragLog::ends)
        .Field("firstMoveAt", &DragLog::firstMoveAt)
        .Field("lasted", &DragLog::lasted)
        .Field("moveAt", &DragLog::moveAt)
        .Field("content", &DragLog::content);
  }
};

// Shared by the UiTest fixture and by the scenario runs, which get it as options.registerTypes.
// The Menu scene names DragLog as a component type, so a type used there has to be registered here
// as well.
void RegisterTypes() {
  runtime::RegisterBuiltinTypes();
  engine::RegisterUiTypes();
  engine::TypeRegistry::Get().RegisterComponent<Probe>("Probe");
  engine::TypeRegistry::Get().RegisterComponent<DragLog>("DragLog");
}

// Gives each test an empty scene holding one Probe, which serves as the receiver for clicks and
// slider changes.
class UiTest : public testing_world::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterTypes();
    runtime::platform::ResetState();
    // The target is made after the scene starts, since it has to live in the scene the test then
    // works on.
    world.StartEmptyScene("UI");
    target = Add(Make("Target"));
  }
  // An event call as a scene would store it: object, component type name, method name and no
  // arguments. When it runs, the journal gets "Target.Poke" and the probe's counter goes up, and
  // the tests use whichever of the two suits them.
  engine::EventCall PokeTarget() const { return {engine::Ref<engine::GameObject>(&target->gameObject()), "Probe", "Poke", {}}; }

  Probe* target = nullptr;
};

TEST_F(UiTest, ATapReachesOnlyAButtonThatNothingBlocks) {
  struct Case {
    const char* name;
    // Called after the tree Group > Panel > Button is complete, so a case can alter any level of
    // it or add components.
    std::function<void(engine::GameObject& group, engine::GameObject& panel, engine::Button& button)> change;
    bool pressable;
  };
  // Two rows are easy to get wrong. A group with alpha 0 still lets the button be pressed, since
  // being invisible does not block a tap, whereas blocksRaycasts = false makes it unpressable
  // because touches pass through it.
  const Case cases[] = {
      {"nothing in the way", [](auto&, auto&, auto&) {}, true},
      {"button not interactable", [](auto&, auto&, engine::Button& b) { b.interactable = false; }, false},
      {"button disabled", [](auto&, auto&, engine::Button& b) { b.SetEnabled(false); }, false},
      {"parent hidden", [](auto&, engine::GameObject& p, auto&) { p.SetActive(false); }, false},
      {"group not interactable",
       [](engine::GameObject& g, auto&, auto&) { g.GetComponent<engine::CanvasGroup>()->interactable = false; }, false},
      {"group lets touches through",
       [](engine::GameObject& g, auto&, auto&) { g.GetComponent<engine::CanvasGroup>()->blocksRaycasts = false; },
       false},
      {"group see-through", [](engine::GameObject& g, auto&, auto&) { g.GetComponent<engine::CanvasGroup>()->alpha = 0; },
       true},
      {"group switched off",
       [](engine::GameObject& g, auto&, auto&) {
         // The group would block the button if it counted. Switching it off must take away its
         // effect, which is why the case still expects a press.
         auto* group = g.GetComponent<engine::CanvasGroup>();
         group->interactable = false;
         group->SetEnabled(false);
       },
       true},
      {"second group on the button's own object",
       [](auto&, auto&, engine::Button& b) { b.gameObject().AddComponent<engine::CanvasGroup>()->interactable = false; },
       false},
  };
  // The trees of earlier cases stay in the scene. That does no harm, as each case presses its own
  // button through the pointer and never looks anything up by name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* group = Make("Group");
    group->AddComponent<engine::CanvasGroup>();
    engine::GameObject* panel = Make("Panel", &group->transform());
    engine::GameObject* holder = Make("Button", &panel->transform());
    holder->AddComponent<engine::CanvasGroup>();  // an open group on the way changes nothing
    auto* button = holder->AddComponent<engine::Button>();
    button->onClick.calls.push_back(PokeTarget());
    c.change(*group, *panel, *button);
    // IsPressable and Press have to agree: the first only asks, the second must also run the click
    // list when the answer is yes and leave it alone when it is no.
    EXPECT_EQ(button->IsPressable(), c.pressable);
    // Emptied so that Take() counts just what this press wrote: one entry for a press that went
    // through, none for a refused one.
    testing_world::Journal().clear();
    EXPECT_EQ(button->Press(), c.pressable);
    EXPECT_EQ(Take().size(), c.pressable ? 1u : 0u);
  }
}

TEST_F(UiTest, APressRunsTheClickListThenTheListeners) {
  auto* button = Make("Play")->AddComponent<engine::Button>();
  button->onClick.calls.push_back(PokeTarget());
  // The listener adds another listener while the press is still running. The new one must wait for
  // the next press, so the first press logs "listener" without "added". The second press runs the
  // one added by the first and adds one more, which again waits, hence a single "added".
  button->AddListener([&] {
    testing_world::Journal().push_back("listener");
    button->AddListener([] { testing_world::Journal().push_back("added"); });
  });
  testing_world::Journal().clear();
  // Goes by operation name, the way content calls it, while the second press below calls the
  // method directly.
  EXPECT_TRUE(engine::CallOperation(*button, "Press"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Target.Poke", "listener"}));
  button->Press();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Target.Poke", "listener", "added"}));
}

TEST_F(UiTest, PlainTextDropsOnlyWellFormedStyleTags) {
  // A tag is dropped when its name is known and its value can be read. Five hex digits, an empty
  // colour or a size that is no number leave the opening tag in the text. Closing tags are judged
  // on their own: in "<size=big>x</size>" the opening tag stays but the closing one goes.
  const std::pair<const char*, const char*> cases[] = {
      {"<b>Bold</b> and <i>it</i>", "Bold and it"},
      {"<color=#ff0000>Red</color>", "Red"},
      {"<color=#FF0000AA>A</color><color=#abc>B</color>", "AB"},
      {"<color=yellow>X</color> done", "X done"},
      {"<size=40>Big</size>", "Big"},
      {"<b><color=#00ff00>Level 1</color></b> completed", "Level 1 completed"},
      {"a < b > c", "a < b > c"},
      {"<u>under</u>", "<u>under</u>"},
      {"<size=big>x</size>", "<size=big>x"},
      {"<color=#12345>x", "<color=#12345>x"},
      {"<color=>x", "<color=>x"},
      {"unclosed <b", "unclosed <b"},
      {"", ""},
  };
  auto* text = Make("Label")->AddComponent<engine::Text>();
  text->richText = true;
  for (auto [in, out] : cases) {
    text->text = in;
    EXPECT_EQ(text->plainText(), out) << in;
  }
  // Without rich text the tags are what the player sees.
  text->richText = false;
  text->text = "<b>X</b>";
  EXPECT_EQ(text->plainText(), "<b>X</b>");
}

// What the drawing gets: runs of one style each, a closing tag going back to the style before.
TEST_F(UiTest, RichTextSplitsIntoStyledRuns) {
  using Run = std::tuple<std::string, engine::Color, int, bool>;  // text, colour, size, bold
  // The half alpha is the label's own and has to survive a colour tag: even #00FF00FF, with full
  // alpha written in the tag, is expected as lime at 0.5.
  const engine::Color white{1, 1, 1, 0.5f}, red{1, 0, 0, 0.5f}, lime{0, 1, 0, 0.5f};
  // 24 is the size the label has without a size tag. Nested tags return to the enclosing style, so
  // the second R is red again after the lime G. An unknown colour name and stray closing tags
  // vanish without changing the style, and an empty text still gives one empty run, so there is a
  // front() to read.
  const std::pair<const char*, std::vector<Run>> cases[] = {
      {"<b>Level 1</b> done", {{"Level 1", white, 24, true}, {" done", white, 24, false}}},
      {"<color=#ff0000>R<color=lime>G</color>R</color>!",
       {{"R", red, 24, false}, {"G", lime, 24, false}, {"R", red, 24, false}, {"!", white, 24, false}}},
      {"<size=40>Big<b>ger</b></size> small",
       {{"Big", white, 40, false}, {"ger", white, 40, true}, {" small", white, 24, false}}},
      {"<color=#00FF00FF>all</color><color=#f00>3</color>", {{"all", lime, 24, false}, {"3", red, 24, false}}},
      {"<color=nosuch>kept</color></b></size>", {{"kept", white, 24, false}}},
      {"<u>not ours</u>", {{"<u>not ours</u>", white, 24, false}}},
      {"", {{"", white, 24, false}}},
  };
  auto* text = Make("Label")->AddComponent<engine::Text>();
  text->color = white;
  text->richText = true;
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    text->text = in;
    std::vector<Run> got;
    // Copied into tuples so that a whole list of runs can be compared at once.
    for (const auto& r : runtime::ui::StyledRuns(*text)) got.emplace_back(r.text, r.color, r.fontSize, r.bold);
    EXPECT_EQ(got, want);
  }
  text->richText = false;
  text->text = "<b>X</b>";
  EXPECT_EQ(runtime::ui::StyledRuns(*text).front().text, "<b>X</b>");
}

TEST_F(UiTest, SliderClampsRoundsAndReportsOnlyChanges) {
  struct Case {
    float min, max;
    bool whole;
    float start, asked, expected;
  };
  // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. 9.7 in the range 1 to 5 ends at
  // 5. NaN leaves the value as it was, since neither clamping nor rounding could make a number of
  // it.
  const Case cases[] = {
      {0, 1, false, 0, 0.25f, 0.25f},   {0, 1, false, 0.5f, 2, 1},  {0, 1, false, 0.5f, -3, 0},
      {0, 1, false, 0, -3, 0},          {0, 10, true, 0, 2.5f, 2},  {0, 10, true, 0, 3.5f, 4},
      {0, 10, true, 0, 2.6f, 3},        {0, 10, true, 4, 4.4f, 4},  {1, 5, true, 1, 9.7f, 5},
      {0, 1, false, 0.5f, std::nanf(""), 0.5f},
  };
  for (const Case& c : cases) {
    auto* slider = Make("Slider")->AddComponent<engine::Slider>();
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->wholeNumbers = c.whole;
    // Written straight to the field before the event is connected, so the starting value is not
    // reported.
    slider->value = c.start;
    slider->onValueChanged.calls.push_back(PokeTarget());
    // The same target serves all the cases, so its count starts over for each.
    target->counter = 0;
    EXPECT_TRUE(engine::CallOperation(*slider, "SetValue", c.asked));
    EXPECT_FLOAT_EQ(slider->value, c.expected) << c.asked;
    // What counts is the stored value, not the one asked for: asking for 4.4 at 4 rounds back to
    // 4, and asking for -3 at 0 clamps to 0, so neither is reported.
    EXPECT_EQ(target->counter, c.expected != c.start ? 1 : 0) << c.asked;
  }
}

TEST_F(UiTest, LayoutSizesStretchWithTheParentAndTheScreen) {
  auto* canvas = Make("Canvas")->AddComponent<engine::RectTransform>();
  canvas->anchorMin = {0, 0};  // a canvas stretched over the screen, as the scenes have theirs
  canvas->anchorMax = {1, 1};
  canvas->sizeDelta = {0, 0};
  engine::GameObject* plain = Make("NoRect", &canvas->transform());  // skipped: not a widget
  auto* panel = Make("Panel", &plain->transform())->AddComponent<engine::RectTransform>();
  // Stretched anchors make the size the parent's plus sizeDelta: 1280 - 80 = 1200 wide and 720 -
  // 20 = 700 high.
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  panel->sizeDelta = {-80, -20};
  auto* bar = Make("Bar", &panel->transform())->AddComponent<engine::RectTransform>();
  // Anchored over the left half of the panel's width: 0.5 * 1200 + 10 = 610. Vertically both
  // anchors meet at one point, so the height is sizeDelta.y alone, 50.
  bar->anchorMin = {0, 0.5f};
  bar->anchorMax = {0.5f, 0.5f};
  bar->sizeDelta = {10, 50};

  EXPECT_EQ(canvas->size(), (Vec2{1280, 720}));
  EXPECT_EQ(panel->size(), (Vec2{1200, 700}));
  EXPECT_EQ(bar->size(), (Vec2{610, 50}));
  // Sizes are layout units: a 4:3 screen is matched by its width, 1280 x 960 units.
  engine::Screen::SetResolution(800, 600, false);
  // The scale is 800 / 1280 = 0.625 pixels per unit, so the height is 600 / 0.625 = 960 units. The
  // width in units is still 1280, which is why the bar keeps its 610.
  EXPECT_EQ(canvas->size(), (Vec2{1280, 960}));
  EXPECT_EQ(bar->size(), (Vec2{610, 50}));

  // The native size holds whatever the anchors were.
  auto* image = bar->gameObject().AddComponent<engine::Image>();
  // Without a sprite there is no native size to take, so the rectangle stays as it is.
  image->SetNativeSize();
  EXPECT_EQ(bar->size(), (Vec2{610, 50}));
  image->sprite = std::make_shared<engine::Sprite>();
  image->sprite->size = {64, 32};
  EXPECT_TRUE(engine::CallOperation(*image, "SetNativeSize"));
  EXPECT_EQ(bar->size(), (Vec2{64, 32}));
  Make("Loose")->AddComponent<engine::Image>()->SetNativeSize();  // no rectangle: nothing happens
  EXPECT_FALSE(runtime::log::Contains("WARNING"));
}

// A horizontal scroll view with a DragLog on the same object, where the drag handlers are looked
// for, and a content rectangle starting at x = 0.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::GameObject* view = Make("Levels");
    scroll = view->AddComponent<engine::ScrollRect>();
    log = view->AddComponent<DragLog>();
    content = Make("Content", &view->transform())->AddComponent<engine::RectTransform>();
    scroll->content = content;
    scroll->vertical = false;
    log->content = content;
    Frames(1);  // a frame time to measure against
  }
  engine::ScrollRect* scroll = nullptr;
  DragLog* log = nullptr;
  engine::RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentAlongItsAxesAndReachesTheHandlers) {
  scroll->inertia = false;
  // A second handler on the same object, switched off: it must hear nothing while the enabled one
  // gets its notifications.
  auto* sleeper = scroll->gameObject().AddComponent<DragLog>();
  sleeper->SetEnabled(false);
  scroll->BeginDrag();
  scroll->Drag({-30, 12});
  EXPECT_NEAR(scroll->velocity.x, -30 * 60, 1);  // no time since the begin: the frame time
  Frames(2);
  scroll->Drag({-30, 12});
  // The same 30 units now took two frames of 1/60 second, so the speed is half of the first one:
  // 900 instead of 1800 units per second.
  EXPECT_NEAR(scroll->velocity.x, -30 * 30, 1);  // over the two frames since the last move
  EXPECT_EQ(scroll->velocity.y, 0);
  scroll->EndDrag();

  // Two moves of -30 add up along x. The 12 along y is dropped both times because vertical is off.
  EXPECT_EQ(content->anchoredPosition, (Vec2{-60, 0}));
  EXPECT_EQ(log->contentX, (std::vector<float>{-30, -60}));  // the content moves before the handlers hear
  EXPECT_EQ(log->begins, 1);
  EXPECT_EQ(log->ends, 1);
  EXPECT_EQ(sleeper->moves, 0);
  EXPECT_EQ(scroll->velocity, (Vec2{}));  // without inertia nothing glides on
}

TEST_F(ScrollTest, WithInertiaTheContentGlidesAndStops) {
  scroll->inertia = true;
  scroll->BeginDrag();
  scroll->Drag({-20, 0});
  scroll->EndDrag();
  // About -1200: 20 units in one frame of 1/60 second.
  float v0 = scroll->velocity.x;
  ASSERT_LT(v0, 0);
  Frames(1);
  // The speed falls to 0.135 of itself per second, so one frame keeps 0.135^(1/60), about 0.967 of
  // it: roughly -1200 becomes -1161.
  EXPECT_NEAR(scroll->velocity.x, v0 * std::pow(0.135f, 1 / 60.f), 0.1);
  EXPECT_LT(content->anchoredPosition.x, -20);
  // Ten seconds. Decay alone would still leave a tiny speed, so reaching zero takes a cut-off, and
  // the position must then hold still.
  Frames(600);
  EXPECT_EQ(scroll->velocity, (Vec2{}));
  float rest = content->anchoredPosition.x;
  Frames(10);
  EXPECT_EQ(content->anchoredPosition.x, rest);

  // Without inertia the velocity is gone as the drag ends.
  scroll->inertia = false;
  scroll->BeginDrag();
  scroll->Drag({-20, 0});
  scroll->EndDrag();
  EXPECT_EQ(scroll->velocity, (Vec2{}));
}

TEST_F(ScrollTest, OnlyAShowingViewTakesADragAndMovesNeedABegin) {
  // No begin came first, so the move is refused with a log message and the content stays put.
  scroll->Drag({-50, 0});
  EXPECT_EQ(content->anchoredPosition.x, 0);
  EXPECT_TRUE(runtime::log::Contains("a drag move without a drag begin"));

  scroll->gameObject().SetActive(false);
  // A begin on a hidden view is ignored and notifies nobody, which the count of one begin at the
  // end confirms.
  scroll->BeginDrag();
  EXPECT_FALSE(scroll->dragging());
  scroll->gameObject().SetActive(true);

  // Hidden mid-drag: the drag is over, without notifications.
  scroll->BeginDrag();
  scroll->gameObject().SetActive(false);
  scroll->gameObject().SetActive(true);
  EXPECT_FALSE(scroll->dragging());
  // The drag already ended when the view was hidden, so this end finds nothing to finish and the
  // handler's count of ends stays at 0.
  scroll->EndDrag();
  EXPECT_EQ(log->begins, 1);
  EXPECT_EQ(log->ends, 0);
}

TEST_F(UiTest, TheMainCameraIsTheFirstEnabledOneTaggedSo) {
  Make("Untagged")->AddComponent<engine::Camera>();
  engine::GameObject* off = Make("Off");
  off->SetTag("MainCamera");
  off->AddComponent<engine::Camera>()->SetEnabled(false);
  engine::GameObject* hidden = Make("Hidden");
  hidden->SetTag("MainCamera");
  hidden->AddComponent<engine::Camera>();
  hidden->SetActive(false);
  // Each of the three lacks one condition: the tag, an enabled component, an active object.
  EXPECT_EQ(engine::Camera::main(), nullptr);

  engine::GameObject* player = Make("Player");
  engine::GameObject* eyes = Make("Eyes", &player->transform());
  eyes->SetTag("MainCamera");
  auto* camera = eyes->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), camera);
  // Hidden was made before Player, so once active it comes first in scene order and takes over
  // from the camera found until now.
  hidden->SetActive(true);
  EXPECT_EQ(engine::Camera::main(), hidden->GetComponent<engine::Camera>());  // scene order
}

// The scenario step, on a scene written as content.
class DragScenario : public ::testing::Test {
 protected:
  // Writes the content directory once for the whole suite. The tests just read it, so they can
  // share it.
  static void SetUpTestSuite() {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/outbreak-drag-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "game.json") << R"({"first_scene": "Menu"})";
    // Levels scrolls sideways without inertia, so after a drag the content rests exactly where the
    // moves put it. Closed is inactive and serves as the view that cannot be dragged.
    std::ofstream(dir_ / "scenes" / "Menu.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Levels", "components": [
          {"type": "ScrollRect", "fields": {"content": "Canvas/Levels/Content:RectTransform",
                                            "vertical": false, "inertia": false}},
          {"type": "DragLog", "fields": {"content": "Canvas/Levels/Content:RectTransform"}}],
         "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
        {"name": "Closed", "active": false, "components": [{"type": "ScrollRect"}]}]}]})";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // Takes the steps as the text of a JSON array and wraps them in a scenario that starts in Menu.
  // The output is kept in output_ for failure messages and for the test that searches it for
  // reasons.
  runtime::scenario::Outcome Run(const std::string& steps) {
    runtime::scenario::RunOptions options;
    options.contentDir = dir_;
    options.registerTypes = RegisterTypes;
    options.echoLog = false;
    std::ostringstream out;
    auto o = runtime::scenario::RunText(R"({"scene": "Menu", "steps": )" + steps + "}", "drag.json", options, out);
    output_ = out.str();
    return o;
  }
  // Static because SetUpTestSuite and TearDownTestSuite run without a fixture object.
  static fs::path dir_;
  std::string output_;
};
fs::path DragScenario::dir_;

TEST_F(DragScenario, SpreadsTheMovesOverTheTimeGiven) {
  // 0.2 seconds are 12 frames, and move i falls on frame i * 12 / 5 rounded down: 0, 2, 4, 7 and
  // 9, which gives the listed times at 1/60 second each. The end comes at frame 12. Each move
  // carries a fifth of the delta, and the 40 along y is lost as the view scrolls sideways. The
  // second drag leaves out the time and the steps and starts from -150, ending at -120.
  auto o = Run(R"([
    {"drag": "/Canvas/Levels:ScrollRect", "delta": [-150, 40], "seconds": 0.2, "steps": 5},
    {"expect": {"field": {"/Canvas/Levels/Content:RectTransform.anchoredPosition": [-150, 0],
                          "DragLog.begins": 1, "DragLog.moves": 5, "DragLog.ends": 1,
                          "ScrollRect.dragging": false}}},
    {"comment": "12 frames over 5 moves, the rest after the last", "expect": {"field": {
      "DragLog.moveAt": [0, 0.0333333, 0.0666667, 0.1166667, 0.15], "DragLog.lasted": 0.2}}},
    {"drag": "/Canvas/Levels", "delta": [30, 0]},
    {"expect": {"field": {"/Canvas/Levels/Content:RectTransform.anchoredPosition": [-120, 0]}}}])");
  EXPECT_EQ(o.failed, 0) << output_;
  // Counts the checked fields, 5 + 2 + 1. The drag steps themselves add nothing to it.
  EXPECT_EQ(o.passed, 8) << output_;
}

TEST_F(DragScenario, TheDragLastsTheSecondsFromTheFirstMoveToTheEnd) {
  // 30 frames do not divide evenly by 4 moves, yet the time from the first move to the end must
  // still be the full 0.5. The bare type name picks the view in Levels, not the inactive one.
  auto o = Run(R"([
    {"drag": "ScrollRect", "delta": [-100, 0], "seconds": 0.5, "steps": 4},
    {"expect": {"field": {"DragLog.lasted": 0.5, "DragLog.moves": 4}}, "tolerance": 0.001}])");
  EXPECT_EQ(o.failed, 0) << output_;
}

TEST_F(DragScenario, AStepThatCannotDragFailsWithTheReason) {
  // Each step is paired with a piece of the message it must produce, so the wording around that
  // piece can change freely.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"drag": "/Canvas/Closed:ScrollRect", "delta": [1, 0]})", "is not showing"},
      {R"({"drag": "/Canvas/Levels:ScrollRect", "delta": [1]})", "'delta' is the whole move as [x, y]"},
      {R"({"drag": "/Canvas/Levels:ScrollRect", "delta": [1, 0], "steps": 0})", "'steps' takes a whole number"},
      {R"({"drag": "/Canvas/Levels:ScrollRect", "delta": [1, 0], "seconds": -1})", "'seconds' takes a number"},
      {R"({"drag": "/Canvas:RectTransform", "delta": [1, 0]})", "names no ScrollRect"},
      {R"({"drag": "/Nowhere", "delta": [1, 0]})", "drag /Nowhere"},
      {R"({"drag": "/Canvas/Levels:ScrollRect", "delta": [1, 0], "speed": 3})", "'speed' does not go with 'drag'"},
  };
  for (auto [step, reason] : cases) {
    auto o = Run(std::string("[") + step + "]");
    // Exactly one failure: the bad step has to be reported once, and the output must say why.
    EXPECT_EQ(o.failed, 1) << step;
    EXPECT_NE(output_.find(reason), std::string::npos) << output_;
  }
}

}  // namespace
