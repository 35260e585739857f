/*
 * Keeps one piece of work per frame phase, in slots indexed by the phase's enumeration value, and
 * runs a range of slots in ascending order. A phase with nothing hooked is passed over. The
 * indexing relies on kFramePhases following the enumeration, which is checked at compile time.
 */
#include "runtime/core/frame_pipeline.h"

#include "engine/log.h"

namespace runtime {

namespace {

constexpr bool InFrameOrder() {
  for (size_t i = 0; i < kFramePhases.size(); ++i) {
    if (static_cast<size_t>(kFramePhases[i].phase) != i) return false;
  }
  return true;
}
static_assert(InFrameOrder(), "kFramePhases lists every phase once, in the order of the enumeration");

size_t Index(Phase phase) { return static_cast<size_t>(phase); }

}  // namespace

const char* PhaseName(Phase phase) { return kFramePhases[Index(phase)].name; }

bool FramePipeline::Hook(Phase phase, std::string subsystem, std::function<void()> work) {
  Slot& slot = slots_[Index(phase)];
  if (slot.work && slot.subsystem != subsystem) {
    engine::Log::Error(engine::Log::Str("Frame: the ", PhaseName(phase), " phase belongs to '", slot.subsystem,
                                        "'; '", subsystem, "' was not hooked into it"));
    return false;
  }
  slot.subsystem = std::move(subsystem);
  slot.work = std::move(work);
  return true;
}

void FramePipeline::Unhook(Phase phase, const std::string& subsystem) {
  Slot& slot = slots_[Index(phase)];
  // Only the subsystem that holds the phase can empty it; a call under another name changes
  // nothing.
  if (slot.subsystem == subsystem) slot = {};
}

void FramePipeline::Run(Phase first, Phase last) {
  // Both ends are included: FixedUpdate to PhysicsEvents runs slots 7, 8 and 9. With `first` after
  // `last` nothing runs.
  for (size_t i = Index(first); i <= Index(last); ++i) {
    // A copy: the work may hook or unhook its own phase.
    if (slots_[i].work) std::function<void()>(slots_[i].work)();
  }
}

std::vector<std::string> FramePipeline::Order() const {
  std::vector<std::string> order;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].work) order.push_back(std::string(kFramePhases[i].name) + ": " + slots_[i].subsystem);
  }
  return order;
}

}  // namespace runtime
