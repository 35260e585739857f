// The gameplay scene built from code, with this folder's types registered, and probes that count
// how often an event list reached them.
#pragma once

#include <string>

#include "engine/event_list.h"
#include "story/story_types.h"
#include "../frame/frame_fixture.h"

namespace testing_story {

using testing_frame::Obj;
using testing_frame::Put;
using testing_world::Probe;

// An event list with one call: Probe.Poke on `probe`'s object.
inline engine::EventList Pokes(Probe* probe) {
  engine::EventList list;
  list.calls.push_back({&probe->gameObject(), "Probe", "Poke", {}});
  return list;
}

class StoryTest : public testing_frame::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    story::RegisterTypes();
  }
  static Probe* Find(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->GetComponent<Probe>() : nullptr;
  }
  // Pokes that reached the probe named `name` (which must exist).
  static int Count(const char* name) {
    Probe* p = Find(name);
    EXPECT_NE(p, nullptr) << name;
    return p ? p->counter : -1;
  }
};

}  // namespace testing_story
