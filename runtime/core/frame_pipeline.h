// The frame as a fixed sequence of named phases. Each subsystem hooks into its own phase when
// its world is made, so the order of a frame never depends on which component a scene happens
// to enable first. The order, written once (kFramePhases):
//
//   input          what went down and up since the last frame; the asynchronous scene load
//   services       the advert services deliver their results on the main thread
//   physics poses  where the last fixed step left the bodies, before frame code moves them
//   animation      state machines and clip players, root motion handed to the characters
//   cutscenes      the directors' tracks, over the poses the animators gave
//   navigation     the agents' crowd
//   starts         Start of what was enabled since
//   fixed steps, zero or more per frame, driven by scaled time:
//     fixed update   the components' FixedUpdate
//     physics        the physics step
//     physics events trigger and collision events gathered in the step, delivered after it
//   starts, update, routines (whose wait has ended), late update
//   deferred       destruction and scene changes asked for during the frame
//   audio          the sources' changes reach the output
//   render         the cameras' pictures with the interface drawn over them
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace runtime {

enum class Phase {
  Input,
  Services,
  PhysicsPoses,
  Animation,
  Cutscenes,
  Navigation,
  Starts,
  FixedUpdate,
  Physics,
  PhysicsEvents,
  LateStarts,
  Update,
  Routines,
  LateUpdate,
  Deferred,
  Audio,
  Render,
};

struct PhaseInfo {
  Phase phase;
  const char* name;
  bool fixedStep;  // runs once per fixed step, not once per frame
};

inline constexpr std::array<PhaseInfo, 17> kFramePhases{{
    {Phase::Input, "input", false},
    {Phase::Services, "services", false},
    {Phase::PhysicsPoses, "physics poses", false},
    {Phase::Animation, "animation", false},
    {Phase::Cutscenes, "cutscenes", false},
    {Phase::Navigation, "navigation", false},
    {Phase::Starts, "starts", false},
    {Phase::FixedUpdate, "fixed update", true},
    {Phase::Physics, "physics", true},
    {Phase::PhysicsEvents, "physics events", true},
    {Phase::LateStarts, "starts after the fixed steps", false},
    {Phase::Update, "update", false},
    {Phase::Routines, "routines", false},
    {Phase::LateUpdate, "late update", false},
    {Phase::Deferred, "deferred", false},
    {Phase::Audio, "audio", false},
    {Phase::Render, "render", false},
}};

const char* PhaseName(Phase phase);

class FramePipeline {
 public:
  // Puts `subsystem`'s work into `phase`. One subsystem per phase: hooking a phase again under
  // the same name replaces that work (a service started afresh); another name is refused with
  // an error line naming both.
  bool Hook(Phase phase, std::string subsystem, std::function<void()> work);
  void Unhook(Phase phase, const std::string& subsystem);

  // Runs the phases from `first` to `last` of kFramePhases, in order.
  void Run(Phase first, Phase last);
  void Run(Phase phase) { Run(phase, phase); }

  // "phase: subsystem" for every hooked phase, in frame order.
  std::vector<std::string> Order() const;

 private:
  struct Slot {
    std::string subsystem;
    std::function<void()> work;
  };
  std::array<Slot, kFramePhases.size()> slots_;
};

}  // namespace runtime
