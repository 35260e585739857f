/*
 * Checks how a line is split into typing steps and how a conversation takes over and gives back
 * the camera, controls, dialogue box and character action. Talk builds the runner, a speaker with
 * two actions and two cameras, then fills a two-line Dialogues that tests may alter before passing
 * it to StartDialogue. From there DisplayNextSentence moves on and, after the last line, ends the
 * conversation. Order is checked through Snapshot components hooked to events: they write the
 * screen's state into the journal, which the fixture's Take() reads and empties.
 */
#include "story/dialogue_manager.h"

#include <gmock/gmock.h>

#include "engine/animation.h"
#include "engine/registry.h"
#include "story/action_trigger.h"
#include "story/humanoid_behavior.h"
#include "story/typed_text.h"
#include "story_rig.h"

using story::ActionTrigger;
using story::DialogueManager;
using story::Dialogues;
using story::HumanoidBehavior;
using testing_story::Obj;
using testing_story::Pokes;
using testing_story::Put;
using testing_story::StoryTest;

namespace {

TEST(TypedSteps, OneCharacterAStepWithTagsJoinedToTheirCharacter) {
  using V = std::vector<std::string>;
  // Joined up, the steps of a case give back its line exactly, tags included. A styling tag is
  // held for the character after it, so a half-typed tag is not shown; a closing tag at the very
  // end has no such character and joins the one before, as in "n</color>".
  struct Case {
    const char* line;
    bool rich;
    V steps;
  } cases[] = {
      {"", true, {}},
      {"Hi", true, {"H", "i"}},
      {"Grüße", true, {"G", "r", "ü", "ß", "e"}},
      {"日本", false, {"日", "本"}},
      {"a<b>bc</b>d", true, {"a", "<b>b", "c", "</b>d"}},
      {"<color=#ff0000>Run</color>", true, {"<color=#ff0000>R", "u", "n</color>"}},
      {"a<b>b", false, {"a", "<", "b", ">", "b"}},           // tags are plain text without rich text
      {"1 < 2 <x>", true, {"1", " ", "<", " ", "2", " ", "<", "x", ">"}},  // not a styling tag
      {"<i></i>", true, {"<i></i>"}},
      {"\xff" "a\xc3", true, {"\xff", "a", "\xc3"}},           // broken bytes count one each
  };
  for (const Case& c : cases) EXPECT_EQ(story::TypedSteps(c.line, c.rich), c.steps) << c.line;
}

// What the screen shows at the moment it is called, written down in the journal.
class Snapshot : public engine::Component {
 public:
  void Take() {
    auto* runner = DialogueManager::Instance();
    auto* focus = engine::GameObject::Find("Close");
    testing_world::Journal().push_back(
        name() + (focus && focus->activeSelf() ? " live" : " released") +
        (runner->DialogueBoxAnimator->GetBool("IsOpen") ? " open" : " closed") +
        (testing_story::ControlsHidden() ? " hidden" : " shown"));
  }
  static void Describe(engine::TypeBuilder<Snapshot>& t) { t.Op("Take", &Snapshot::Take); }
};

engine::EventList Takes(Snapshot* s) {
  engine::EventList list;
  // Both strings must match the names given to RegisterComponent and t.Op, since the event finds
  // its component and operation by name.
  list.calls.push_back({&s->gameObject(), "Snapshot", "Take", {}});
  return list;
}

std::shared_ptr<engine::AnimatorController> Controller(std::initializer_list<const char*> bools,
                                                       std::initializer_list<const char*> states) {
  auto c = std::make_shared<engine::AnimatorController>();
  for (const char* b : bools) c->parameters.push_back({b, engine::AnimatorControllerParameterType::Bool});
  engine::AnimatorControllerLayer layer;
  for (const char* s : states) layer.states.push_back({s, nullptr, 1.f, ""});
  c->layers.push_back(layer);
  return c;
}

class Talk : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::RegisterCameraRigTypes();
    engine::RegisterAnimationTypes();
    engine::TypeRegistry::Get().RegisterComponent<Snapshot>("Snapshot");
    Scene([this](runtime::World& w) {
      rig = testing_story::PutRig(w);
      runner = Put<DialogueManager>(w, "Dialogue");
      runner->nameText = Put<engine::Text>(w, "Name");
      runner->dialogueText = Put<engine::Text>(w, "Line");
      runner->DialogueBoxAnimator = Put<engine::Animator>(w, "Box");
      runner->DialogueBoxAnimator->runtimeAnimatorController = Controller({"IsOpen"}, {"Closed"});
      engine::GameObject* man = Obj(w, "Man");
      human = Put<HumanoidBehavior>(w, man);
      human->CharacterName = "Sam";
      Put<engine::Animator>(w, man)->runtimeAnimatorController = Controller({"Action"}, {"Idle", "Wave"});
      idle = Put<ActionTrigger>(w, "Idle");
      idle->ActionToPerform = "Idle";
      idle->Behavior = human;
      human->DefaultAction = idle;
      wave = Put<ActionTrigger>(w, "Wave");
      wave->ActionToPerform = "Wave";
      wave->Behavior = human;
      lineProbe = Put<testing_world::Probe>(w, "LineProbe");
      endShot = Put<Snapshot>(w, "End");
      // Tied to the start of the default action, while endShot hangs on the conversation's end
      // event; together they show which comes first and how the screen looks at both moments.
      idle->OnActionStart = Takes(Put<Snapshot>(w, "Default"));
      close = Put<engine::VirtualCamera>(w, "Close");
      other = Put<engine::VirtualCamera>(w, "Other");
    });
    talk.Human = human;
    talk.Focus = close;
    talk.FiledOfview = 30.f;
    // The first line has an action and an event and the second has neither, so moving on once
    // covers a line without extras.
    talk.dialogue = {{"Hello there", wave, Pokes(lineProbe)}, {"Bye", nullptr, {}}};
    talk.DialogueEndEvent = Takes(endShot);
    talk.BlendModeEnd = engine::BlendMode(engine::BlendMode::Style::Linear, 1.f);
    // Loading the scene starts the default action, which writes a "Default" entry of its own;
    // emptying the journal keeps that out of the tests' results.
    Take();
  }
  const std::string& Shown() const { return runner->dialogueText->text; }
  testing_story::Rig rig;
  DialogueManager* runner = nullptr;
  HumanoidBehavior* human = nullptr;
  ActionTrigger* idle = nullptr;
  ActionTrigger* wave = nullptr;
  testing_world::Probe* lineProbe = nullptr;
  Snapshot* endShot = nullptr;
  engine::VirtualCamera* close = nullptr;
  engine::VirtualCamera* other = nullptr;
  Dialogues talk;
};

TEST_F(Talk, AConversationOpensTypesALineAFrameAndContinueReplacesAPartialLine) {
  runner->StartDialogue(talk);
  EXPECT_TRUE(runner->isDialoging);
  EXPECT_TRUE(close->isActiveAndEnabled());
  EXPECT_EQ(close->priority, 20);
  EXPECT_EQ(close->lens.fieldOfView, 30.f);
  EXPECT_TRUE(testing_story::ControlsHidden());
  EXPECT_TRUE(runner->DialogueBoxAnimator->GetBool("IsOpen"));
  EXPECT_EQ(runner->nameText->text, "Sam");
  EXPECT_EQ(human->ActionPerforming, "Wave");
  EXPECT_EQ(lineProbe->counter, 1);
  // The first character appears within the call itself, so n frames show n + 1 characters: 9
  // frames give the 10 of "Hello ther".
  EXPECT_EQ(Shown(), "H");
  Frames(9);  // 11 characters: complete after 10 more frames
  EXPECT_EQ(Shown(), "Hello ther");
  Frames(1);
  EXPECT_EQ(Shown(), "Hello there");
  Frames(3);
  EXPECT_EQ(Shown(), "Hello there");

  runner->StartDialogue(talk);
  Frames(2);
  // Three characters of the first line are showing by now. The second line must start clean at
  // "B", and five more frames, where two would do, must not bring in leftovers of the first.
  runner->DisplayNextSentence();  // while typing
  EXPECT_EQ(Shown(), "B");
  Frames(5);
  EXPECT_EQ(Shown(), "Bye");
}

TEST_F(Talk, TheLastContinueRunsTheEndInOrderOnceAndLaterPressesDoNothing) {
  runner->DisplayNextSentence();  // before any conversation
  EXPECT_FALSE(runner->isDialoging);
  EXPECT_TRUE(Take().empty());

  runner->StartDialogue(talk);
  runner->DisplayNextSentence();
  Take();
  runner->DisplayNextSentence();
  // The default action starts while the camera is live, the box open and the controls hidden; the
  // end event fires after those three have been undone.
  EXPECT_THAT(Take(), testing::ElementsAre("Default live open hidden", "End released closed shown"));
  EXPECT_EQ(rig.brain->defaultBlend.style, engine::BlendMode::Style::Linear);
  EXPECT_EQ(close->priority, 0);
  EXPECT_EQ(human->ActionPerforming, "Idle");

  runner->DisplayNextSentence();  // a double tap
  runner->EndDialogue();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Talk, AConversationWithoutLinesOpensAndClosesInOneCall) {
  talk.dialogue.clear();
  talk.AtEndDefaultState = false;
  // Wave is set beforehand so that the final check can tell a kept action from a return to Idle.
  human->SetAction("Wave", wave);
  runner->StartDialogue(talk);
  EXPECT_THAT(Take(), testing::ElementsAre("End released closed shown"));
  EXPECT_EQ(human->ActionPerforming, "Wave");  // no default action
  EXPECT_FALSE(runner->isDialoging);
}

TEST_F(Talk, ANewConversationReleasesTheOpenOnesCameraAndAMissingSpeakerShowsNoName) {
  runner->StartDialogue(talk);
  // The copy keeps both lines but gets another camera and no speaker. Starting it must release
  // Close even though the first conversation was not finished.
  Dialogues second = talk;
  second.Focus = other;
  second.Human = nullptr;
  runner->StartDialogue(second);
  EXPECT_FALSE(close->isActiveAndEnabled());
  EXPECT_EQ(close->priority, 0);
  EXPECT_TRUE(other->isActiveAndEnabled());
  EXPECT_EQ(runner->nameText->text, "");
  runner->DisplayNextSentence();
  runner->DisplayNextSentence();  // ends without a speaker to return to its default
  EXPECT_FALSE(runner->isDialoging);
}

TEST_F(Talk, AConversationWithoutACameraIsRefusedAndLeavesTheScreenAsItWas) {
  talk.Focus = nullptr;
  // The refusal leaves no trace beyond its log line: no name shown, no line event fired and the
  // controls still visible.
  runner->StartDialogue(talk);
  EXPECT_EQ(CountLines("There is No Focus For Dialogue"), 1);
  EXPECT_FALSE(runner->isDialoging);
  EXPECT_EQ(runner->nameText->text, "");
  EXPECT_EQ(lineProbe->counter, 0);
  EXPECT_FALSE(testing_story::ControlsHidden());
}

}  // namespace
