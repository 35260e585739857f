#include "runtime/scenario/scenario_ui.h"

#include <cstdint>

#include "engine/ui.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {
using json = nlohmann::ordered_json;
constexpr std::int64_t kMostSteps = 10000;
}  // namespace

std::string RunDrag(Session& session, const json& value, const json& step) {
  if (!value.is_string()) return "'drag' takes the selector of a ScrollRect, like \"/Canvas/Levels:ScrollRect\"";
  const std::string what = "drag " + value.get<std::string>();
  const json delta = step.contains("delta") ? step["delta"] : json();
  if (!delta.is_array() || delta.size() != 2 || !delta[0].is_number() || !delta[1].is_number()) {
    return what + ": 'delta' is the whole move as [x, y]";
  }
  double seconds = 0;
  if (step.contains("seconds")) {
    const json& s = step["seconds"];
    if (std::string problem = Session::DurationProblem(s.is_number() ? s.get<double>() : -1, session.frameTime());
        !problem.empty()) {
      return what + ": 'seconds' " + problem;
    }
    seconds = step["seconds"].get<double>();
  }
  std::int64_t moves = 1;
  if (step.contains("steps")) {
    const json& s = step["steps"];
    if (!s.is_number_integer() || s.get<std::int64_t>() < 1 || s.get<std::int64_t>() > kMostSteps) {
      return what + ": 'steps' takes a whole number from 1 to " + std::to_string(kMostSteps);
    }
    moves = s.get<std::int64_t>();
  }

  Selection s = Select(session.world(), value.get<std::string>());
  if (!s.found) return what + ": " + s.error;
  Target t = FollowReference(s.target);
  engine::ScrollRect* found = nullptr;
  if (t.kind == Target::Kind::Component) {
    found = dynamic_cast<engine::ScrollRect*>(t.component);
  } else if (t.kind == Target::Kind::Object) {
    found = t.object->GetComponent<engine::ScrollRect>();
  }
  if (!found) return what + ": it names no ScrollRect";
  if (!found->isActiveAndEnabled()) return what + ": the scroll view at " + ObjectPath(found->gameObject()) + " is not showing";

  engine::Ref<engine::ScrollRect> scroll(found);
  const engine::Vec2 move{delta[0].get<float>() / moves, delta[1].get<float>() / moves};
  const long frames = Session::FramesFor(seconds, session.frameTime());
  scroll->BeginDrag();
  for (std::int64_t i = 0; i < moves; ++i) {
    // The scene may hide or destroy it in between: a player's finger would lose it too.
    if (!scroll || !scroll->dragging()) return what + ": the scroll view stopped taking the drag after " + std::to_string(i) + " moves";
    scroll->Drag(move);
    session.RunFrames(frames * (i + 1) / moves - frames * i / moves);
  }
  if (!scroll) return what + ": the scroll view was destroyed during the drag";
  scroll->EndDrag();
  return "";
}

}  // namespace runtime::scenario
