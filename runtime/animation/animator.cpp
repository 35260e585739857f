// The animator: parameters, layers with one current state each, transitions, cross-fades,
// state hooks and root motion.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/animation.h"
#include "engine/log.h"
#include "runtime/animation/animation_world.h"

namespace engine {

namespace {
enum HookKind { kEnter, kUpdate, kExit };
using PType = AnimatorControllerParameterType;

const char* TypeName(PType t) {
  switch (t) {
    case PType::Bool: return "bool";
    case PType::Int: return "int";
    case PType::Float: return "float";
    case PType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

float AnimationClip::Length() const { return std::max(length, 1e-4f); }

// The key decides what counts as a repeat, not the text. Callers prefix it ("type:", "param:",
// "to:"), so one name can still warn once for each kind of problem.
void Animator::WarnOnce(const std::string& key, const std::string& message) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(message);
}

// Builds the parameters and layers the first time a controller is seen. It compares pointers, so a
// controller assigned straight to the field is picked up by the next call, which drops all
// parameter values and playing states of the old one.
bool Animator::Ready() {
  if (!runtimeAnimatorController) return false;
  if (initialised_ == runtimeAnimatorController) return true;
  // Set before the layers are built, because StateIndex below looks names up in initialised_.
  initialised_ = runtimeAnimatorController;
  const AnimatorController& c = *runtimeAnimatorController;
  paramNames_.clear();
  params_.clear();
  for (const auto& p : c.parameters) {
    Param v;
    v.type = p.type;
    v.b = p.defaultBool;
    v.i = p.defaultInt;
    v.f = p.defaultFloat;
    paramNames_.push_back(p.name);
    params_.push_back(v);
  }
  layers_.assign(c.layers.size(), LayerState{});
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const auto& layer = c.layers[l];
    LayerState& s = layers_[l];
    s.weight = l == 0 ? 1.f : layer.weight;
    // A layer without states gets -1, and Evaluate skips it.
    s.current = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      int d = StateIndex(static_cast<int>(l), layer.defaultState);
      if (d < 0) {
        Log::Warning(Log::Str("Animator on '", this->name(), "': default state '", layer.defaultState, "' of layer '",
                              layer.name, "' does not exist; using the first state"));
      } else {
        s.current = d;
      }
    }
  }
  return true;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  runtimeAnimatorController = std::move(controller);
  // Forgetting the old controller forces a rebuild even when the same one is passed again, so this
  // also resets the animator to its defaults.
  initialised_.reset();
  Ready();
}

// Finds the parameter for all setters and getters, with `what` naming the caller in warnings. The
// result points into params_, so it must not be kept past a controller change. Null means the call
// is to be ignored, and the reason has been logged once.
Animator::Param* Animator::FindParam(const std::string& name, PType type, const char* what) {
  if (!Ready()) {
    WarnOnce("!controller", Log::Str("Animator on '", this->name(), "' has no controller; ", what, " '", name, "' ignored"));
    return nullptr;
  }
  for (size_t i = 0; i < paramNames_.size(); ++i) {
    if (paramNames_[i] != name) continue;
    Param& p = params_[i];
    // Bool and trigger parameters answer each other's calls, as both hold a flag.
    bool flagKinds = (p.type == PType::Bool || p.type == PType::Trigger) && (type == PType::Bool || type == PType::Trigger);
    if (p.type != type && !flagKinds) {
      WarnOnce("type:" + name, Log::Str("Animator on '", this->name(), "': parameter '", name, "' is a ", TypeName(p.type),
                                        ", not a ", TypeName(type), "; ", what, " ignored"));
      return nullptr;
    }
    return &p;
  }
  WarnOnce("param:" + name, Log::Str("Animator on '", this->name(), "': parameter '", name, "' does not exist"));
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = FindParam(name, PType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(const std::string& name) {
  Param* p = FindParam(name, PType::Bool, "GetBool");
  return p && p->b;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = FindParam(name, PType::Float, "SetFloat")) {
    p->f = value;
    // Drops the speed left from damping, so a later damped call starts from rest at the new value.
    p->dampVelocity = 0.f;
  }
}
// Moves the value part of the way on each call and keeps its speed in the parameter between calls,
// so it has to be called every frame until the target is reached. Without a damp time the value is
// set at once.
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
  Param* p = FindParam(name, PType::Float, "SetFloat");
  if (!p) return;
  if (dampTime <= 0.f) {
    p->f = value;
    p->dampVelocity = 0.f;
    return;
  }
  p->f = math::SmoothDamp(p->f, value, p->dampVelocity, dampTime, math::kInfinity, std::max(deltaTime, 0.f));
}
float Animator::GetFloat(const std::string& name) {
  Param* p = FindParam(name, PType::Float, "GetFloat");
  return p ? p->f : 0.f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = FindParam(name, PType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(const std::string& name) {
  Param* p = FindParam(name, PType::Int, "GetInteger");
  return p ? p->i : 0;
}
// The flag stays up until a fired transition that names it consumes it, or another call lowers it;
// it does not expire at the end of the frame.
void Animator::SetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, PType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = FindParam(name, PType::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::HasParameter(const std::string& name) {
  return Ready() && std::find(paramNames_.begin(), paramNames_.end(), name) != paramNames_.end();
}

// Reads the controller that was last set up, so callers run Ready first. When names repeat, the
// first state wins.
int Animator::StateIndex(int layer, const std::string& stateName) const {
  if (!initialised_ || layer < 0 || layer >= static_cast<int>(initialised_->layers.size())) return -1;
  const auto& states = initialised_->layers[layer].states;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// A negative layer searches all layers from the base up and takes the first that has the state;
// otherwise only the given layer is tried. Returns -1 after a warning. A missing state or layer
// warns on every call, a missing controller just once.
int Animator::FindLayerFor(const std::string& stateName, int layer, const char* what) {
  if (!Ready()) {
    WarnOnce("!controller", Log::Str("Animator on '", this->name(), "' has no controller; ", what, " '", stateName, "' ignored"));
    return -1;
  }
  if (layer >= static_cast<int>(layers_.size())) {
    Log::Warning(Log::Str("Animator on '", this->name(), "': ", what, " '", stateName, "': layer ", layer, " does not exist"));
    return -1;
  }
  if (layer >= 0) {
    if (StateIndex(layer, stateName) >= 0) return layer;
  } else {
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
      if (StateIndex(l, stateName) >= 0) return l;
    }
  }
  Log::Warning(Log::Str("Animator on '", this->name(), "': ", what, ": state '", stateName, "' does not exist"));
  return -1;
}

// Gives the normalised time that passes per second, where 1 is one full run of the clip. A 2
// second clip at state speed 1.5, with the other factors at 1, gives 1.5 / 2 = 0.75. A state
// without a clip counts as 1 second long.
float Animator::StateRate(int layer, int state) const {
  const AnimatorState& s = initialised_->layers[layer].states[state];
  float rate = s.speed * speed;
  float length = 1.f;
  if (s.clip) {
    rate *= s.clip->speed;
    length = s.clip->Length();
  }
  if (!s.speedParameter.empty()) {
    for (size_t i = 0; i < paramNames_.size(); ++i) {
      if (paramNames_[i] == s.speedParameter && params_[i].type == PType::Float) rate *= params_[i].f;
    }
  }
  return rate / length;
}

// Reports the base layer only. During a blend this is still the state being left, until the blend
// is over.
std::string Animator::currentState() const {
  if (!initialised_ || layers_.empty() || layers_[0].current < 0) return {};
  return initialised_->layers[0].states[static_cast<size_t>(layers_[0].current)].name;
}

// A state of -1 gives a default info, which is how callers report "no state". The time is passed
// on unwrapped, so a loop in its third run reads between 2 and 3. The speed leaves out the clip's
// and the animator's own factors.
AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
  AnimatorStateInfo info;
  if (state < 0) return info;
  const AnimatorState& s = initialised_->layers[layer].states[state];
  info.name = s.name;
  info.normalizedTime = time;
  info.length = s.clip ? s.clip->Length() : 1.f;
  info.loop = s.clip && s.clip->loop;
  info.speed = s.speed;
  if (!s.speedParameter.empty()) {
    for (size_t i = 0; i < paramNames_.size(); ++i) {
      if (paramNames_[i] == s.speedParameter && params_[i].type == PType::Float) info.speedMultiplier = params_[i].f;
    }
  }
  return info;
}

// Caches the component lists until the object's component version changes. A change makes a new
// Gathered instead of editing the old one, so a caller that holds the old pointer can finish its
// walk.
const std::shared_ptr<const Animator::Gathered>& Animator::Gather() {
  const GameObject& object = gameObject();
  if (!gathered_ || gatheredVersion_ != object.componentsVersion()) {
    auto made = std::make_shared<Gathered>();
    made->behaviours = object.GetComponents<StateMachineBehaviour>();
    for (const auto& c : object.components()) {
      if (runtime::animation::OverridesOnAnimatorMove(*c)) made->movers.push_back(c.get());
    }
    gathered_ = std::move(made);
    gatheredVersion_ = object.componentsVersion();
  }
  return gathered_;
}

void Animator::CallHooks(int layer, int state, float time, int which) {
  if (state < 0) return;
  const std::string& name = initialised_->layers[layer].states[state].name;
  if (Gather()->behaviours.empty()) return;
  // Holds the list by its own pointer: a hook that adds or removes components may make a nested
  // call replace gathered_ during the loop.
  const auto gathered = gathered_;
  std::optional<AnimatorStateInfo> info;  // made for the first behaviour of this state
  for (StateMachineBehaviour* b : gathered->behaviours) {
    if (!b->isActiveAndEnabled() || b->layer != layer || b->stateName != name) continue;
    if (!info) info = Info(layer, state, time);
    if (which == kEnter) b->OnStateEnter(*this, *info, layer);
    else if (which == kUpdate) b->OnStateUpdate(*this, *info, layer);
    else b->OnStateExit(*this, *info, layer);
    // A hook may swap the controller; stop before reading stale layers.
    if (initialised_ != runtimeAnimatorController) return;
  }
}

// Jumps to a state without blending. A negative time means "start at 0, but leave it alone if it
// is already playing"; a time of 0 or more moves the state there even when it is current.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  int l = FindLayerFor(stateName, layer, "Play");
  if (l < 0) return;
  int target = StateIndex(l, stateName);
  LayerState& s = layers_[l];
  if (s.next < 0 && s.current == target && normalizedTime < 0.f) return;  // already playing
  const float start = std::max(normalizedTime, 0.f);
  if (s.next >= 0) {
    int next = s.next;
    // The blend is cancelled before the exit hook runs, so the hook already sees the layer without
    // a transition.
    s.next = -1;
    CallHooks(l, next, s.nextTime, kExit);
  }
  // The state has had its enter call and never left, so only its time moves and no hooks run. This
  // is also the way back to the source of a cancelled blend.
  if (s.current == target && s.entered) {
    s.time = start;
    return;
  }
  int old = s.current;
  float oldTime = s.time;
  // Before its first step a layer has a current state that was never entered; such a state gets no
  // exit call either.
  bool wasEntered = s.entered;
  s.current = target;
  s.time = start;
  s.entered = true;
  if (wasEntered) CallHooks(l, old, oldTime, kExit);
  CallHooks(l, target, start, kEnter);
}

// Starts a blend to a state by index, or jumps there when the time is zero. Both CrossFade calls
// and fired transitions end up here.
void Animator::StartBlend(int layer, int state, float seconds, float startTime) {
  LayerState& s = layers_[layer];
  if (seconds <= 0.f) {
    // No blend: a plain jump, restarting the state when it is the current one.
    if (s.current == state && s.next < 0) {
      s.time = startTime;
      // Restarting through a transition counts as leaving and entering again, so both hooks run.
      // Play would only move the time.
      if (s.entered) {
        CallHooks(layer, state, s.time, kExit);
        CallHooks(layer, state, s.time, kEnter);
      }
      return;
    }
    Play(initialised_->layers[layer].states[state].name, layer, startTime);
    return;
  }
  if (s.next >= 0) {
    // Blending again: the state being blended in becomes the source at once.
    int old = s.current;
    float oldTime = s.time;
    // With A blending into B and C requested, A exits here, B carries on from its own time as the
    // source, and C blends in below.
    s.current = s.next;
    s.time = s.nextTime;
    s.next = -1;
    CallHooks(layer, old, oldTime, kExit);
  }
  // Before the layer's first step the source has not been entered yet; entering it now pairs with
  // the exit it gets when the blend ends.
  if (!s.entered) {
    s.entered = true;
    CallHooks(layer, s.current, s.time, kEnter);
  }
  s.next = state;
  s.nextTime = startTime;
  s.blendElapsed = 0.f;
  s.blendDuration = seconds;
  CallHooks(layer, state, startTime, kEnter);
}

// The duration is a fraction of the current state's length, not the target's: 0.25 while a 2
// second clip plays blends for 0.5 seconds. The length is taken at speed 1.
void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer) {
  int l = FindLayerFor(stateName, layer, "CrossFade");
  if (l < 0) return;
  const LayerState& s = layers_[l];
  float length = 1.f;
  if (s.current >= 0) length = Info(l, s.current, s.time).length;
  StartBlend(l, StateIndex(l, stateName), std::max(normalizedDuration, 0.f) * length, 0.f);
}

void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer) {
  int l = FindLayerFor(stateName, layer, "CrossFadeInFixedTime");
  if (l < 0) return;
  StartBlend(l, StateIndex(l, stateName), std::max(seconds, 0.f), 0.f);
}

// An unknown layer warns once per layer number and gives a default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) {
    WarnOnce("layer:" + std::to_string(layer), Log::Str("Animator on '", this->name(), "': no layer ", layer));
    return {};
  }
  return Info(layer, layers_[layer].current, layers_[layer].time);
}

// Gives a default info when the layer is not blending, and no warning for an unknown layer.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) {
  return Ready() && layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next >= 0;
}

bool Animator::HasState(int layer, const std::string& stateName) { return Ready() && StateIndex(layer, stateName) >= 0; }

int Animator::layerCount() { return Ready() ? static_cast<int>(layers_.size()) : 0; }

int Animator::GetLayerIndex(const std::string& layerName) {
  if (!Ready()) return -1;
  for (size_t l = 0; l < initialised_->layers.size(); ++l) {
    if (initialised_->layers[l].name == layerName) return static_cast<int>(l);
  }
  return -1;
}

float Animator::GetLayerWeight(int layer) {
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.f;
  return layers_[layer].weight;
}

// The weight is held between 0 and 1 and lasts until the controller is set up again, which brings
// back the content's value.
void Animator::SetLayerWeight(int layer, float weight) {
  if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::Warning(Log::Str("Animator on '", this->name(), "': SetLayerWeight: no layer ", layer));
    return;
  }
  if (layer == 0) return;  // the base layer always counts fully
  layers_[layer].weight = math::Clamp01(weight);
}

// The exit time, if there is one, and all conditions must hold together.
bool Animator::ConditionsHold(const AnimatorStateTransition& tr, int layer) const {
  if (tr.hasExitTime) {
    const LayerState& s = layers_[layer];
    // State time is not wrapped for loops. With an exit time of 0.9 the test passes from 0.9 on
    // and still passes at 1.3, so a condition that comes true later fires at once.
    if (s.time < tr.exitTime) return false;
  } else if (tr.conditions.empty()) {
    return false;  // nothing would ever end it: such a transition would fire every frame
  }
  for (const auto& c : tr.conditions) {
    auto it = std::find(paramNames_.begin(), paramNames_.end(), c.parameter);
    // A condition on an unknown parameter blocks the transition, and does so without a warning.
    if (it == paramNames_.end()) return false;
    const Param& p = params_[it - paramNames_.begin()];
    // For the number modes a flag counts as 1 or 0, so "Greater than 0.5" works on a bool.
    float v = p.type == PType::Float ? p.f : static_cast<float>(p.type == PType::Int ? p.i : (p.b ? 1 : 0));
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Lowers only the triggers named by the fired transition; others stay up. Layers run in order and
// share the parameters, so a trigger consumed by one layer is already down for the layers after
// it.
void Animator::ConsumeTriggers(const AnimatorStateTransition& tr) {
  for (const auto& c : tr.conditions) {
    auto it = std::find(paramNames_.begin(), paramNames_.end(), c.parameter);
    if (it != paramNames_.end() && params_[it - paramNames_.begin()].type == PType::Trigger) {
      params_[it - paramNames_.begin()].b = false;
    }
  }
}

// Runs one step. Each layer enters its state if needed, advances its times, ends a finished blend,
// looks for a transition and runs the update hooks. After all layers the pose is written and the
// root motion is applied.
void Animator::Evaluate(float deltaTime) {
  // Cleared ahead of the early returns, so a step that stops early does not leave the last step's
  // motion standing.
  deltaPosition_ = Vec3::zero();
  deltaRotation_ = Quat::identity();
  velocity_ = Vec3::zero();
  if (!Ready()) return;
  const auto controller = initialised_;  // kept alive while hooks run
  float forward = 0.f, turn = 0.f;
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    // A hook that swaps the controller has rebuilt layers_, so references and indices from this
    // walk no longer fit. The step ends, and the new controller starts with the next one.
    if (initialised_ != controller) return;
    LayerState& s = layers_[l];
    if (s.current < 0) continue;
    if (!s.entered) {
      s.entered = true;
      CallHooks(l, s.current, s.time, kEnter);
      if (initialised_ != controller) return;
    }
    // Root motion of this step, from the first layer: the current state and the one blending in.
    auto motion = [&](int state, float rate, float weight) {
      const AnimatorState& st = controller->layers[l].states[state];
      if (!st.clip || l != 0) return;
      // The rate is in clip lengths, so the length turns it back into seconds. At rate 0.75,
      // length 2 and a step of 0.02 this is 0.03 seconds of clip; a root speed of 4 then moves
      // 0.12.
      float playback = rate * st.clip->Length() * deltaTime;  // seconds of clip at speed 1
      forward += st.clip->rootMotionSpeed * playback * weight;
      turn += st.clip->rootMotionTurn * playback * weight;
    };
    float blendWeight = 0.f;
    // Counts this step already, as blendElapsed only grows further down: 0.1 elapsed of 0.4 with a
    // step of 0.1 gives 0.5.
    if (s.next >= 0) blendWeight = math::Clamp01((s.blendElapsed + deltaTime) / std::max(s.blendDuration, 1e-6f));
    float rate = StateRate(l, s.current);
    motion(s.current, rate, 1.f - blendWeight);
    s.time += rate * deltaTime;
    if (s.next >= 0) {
      float nextRate = StateRate(l, s.next);
      motion(s.next, nextRate, blendWeight);
      s.nextTime += nextRate * deltaTime;
      s.blendElapsed += deltaTime;
      // The small margin absorbs rounding in the summed steps, which could otherwise stretch the
      // blend by a frame.
      if (s.blendElapsed + 1e-6f >= s.blendDuration) {
        int old = s.current;
        float oldTime = s.time;
        s.current = s.next;
        s.time = s.nextTime;
        s.next = -1;
        CallHooks(l, old, oldTime, kExit);
        if (initialised_ != controller) return;
      }
    }
    // Transitions wait while a blend runs, and a trigger set meanwhile stays up for later. A blend
    // that ended just above is followed up in this same step.
    if (s.next < 0) {
      // "Any" transitions first, then those from the current state, each in content order.
      const auto& transitions = controller->layers[l].transitions;
      const std::string& currentName = controller->layers[l].states[s.current].name;
      const AnimatorStateTransition* fired = nullptr;
      for (int pass = 0; pass < 2 && !fired; ++pass) {
        for (const auto& tr : transitions) {
          bool fromAny = tr.from == "Any";
          if (pass == 0 ? !fromAny : (fromAny || tr.from != currentName)) continue;
          int target = StateIndex(l, tr.to);
          if (target < 0) {
            WarnOnce("to:" + tr.to, Log::Str("Animator on '", this->name(), "': transition to unknown state '", tr.to, "'"));
            continue;
          }
          // An "Any" transition whose condition stays true would otherwise restart its own target
          // over and over.
          if (fromAny && target == s.current) continue;
          if (!ConditionsHold(tr, l)) continue;
          fired = &tr;
          break;
        }
      }
      if (fired) {
        // Lowered before the blend starts, because the hooks run by StartBlend may raise the same
        // trigger again and that must last.
        ConsumeTriggers(*fired);
        StartBlend(l, StateIndex(l, fired->to), fired->duration, 0.f);
        if (initialised_ != controller) return;
      }
    }
    // Uses the state as it is now, so one entered by a jump in this step gets its first update
    // right away.
    CallHooks(l, s.current, s.time, kUpdate);
    if (initialised_ != controller) return;
    if (s.next >= 0) CallHooks(l, s.next, s.nextTime, kUpdate);
  }
  ApplyPose();

  Transform& t = transform();
  // Read after the pose is written, so the motion follows the direction the transform faces now.
  // The results are set even when applyRootMotion is off.
  deltaPosition_ = t.forward() * forward;
  deltaRotation_ = Quat::AngleAxis(turn, Vec3::up());
  velocity_ = deltaTime > 0.f ? deltaPosition_ / deltaTime : Vec3::zero();
  if (!applyRootMotion) return;
  bool handled = false;
  const auto gathered = Gather();  // a handler may add components
  // One enabled handler is enough to take over the motion; the transform is then not moved here.
  for (Component* c : gathered->movers) {
    if (!c->isActiveAndEnabled()) continue;
    handled = true;
    c->OnAnimatorMove();
  }
  if (!handled) t.SetPositionAndRotation(t.position() + deltaPosition_, deltaRotation_ * t.rotation());
}

// Ready does nothing for a controller already set up, so an animator that is switched off and on
// resumes with its old states and parameters.
void Animator::OnEnable() {
  if (auto* w = runtime::animation::AnimationWorld::Current()) w->Add(this);
  Ready();
}

void Animator::OnDisable() {
  if (auto* w = runtime::animation::AnimationWorld::Current()) w->Remove(this);
}

}  // namespace engine
