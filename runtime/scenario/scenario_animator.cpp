#include "runtime/scenario/scenario_animator.h"

#include <cmath>

#include "engine/animation.h"
#include "runtime/scenario/selector.h"

namespace runtime::scenario {

namespace {

using engine::Animator;
using PType = engine::AnimatorControllerParameterType;


// The animator the selector names: the component itself, or the first one on the object.
Animator* AnimatorAt(CheckContext& ctx, const std::string& selector, std::string* error, bool* broken) {
  Selection s = Select(ctx.session.world(), selector);
  if (!s.found) {
    *error = s.error;
    *broken = s.broken;
    return nullptr;
  }
  Animator* a = nullptr;
  if (s.target.kind == Target::Kind::Component) a = dynamic_cast<Animator*>(s.target.component);
  else if (s.target.object) a = s.target.object->GetComponent<Animator>();
  if (!a) {
    *error = "no Animator there";
    *broken = true;
  } else if (!a->runtimeAnimatorController) {
    *error = "the Animator has no controller";
  }
  return a && a->runtimeAnimatorController ? a : nullptr;
}

// "state" is the first layer; "state:NAME" a layer by name or number.
void CheckState(Animator& a, const std::string& layerName, const json& expected, Check& c) {
  if (!expected.is_string()) {
    c = Check::Broken(c.label, "a state name", TypeWord(expected));
    return;
  }
  int layer = 0;
  if (!layerName.empty()) {
    layer = a.GetLayerIndex(layerName);
    if (layer < 0 && layerName.find_first_not_of("0123456789") == std::string::npos) layer = std::stoi(layerName);
    if (layer < 0 || layer >= a.layerCount()) {
      c = Check::Broken(c.label, c.expected, "the controller has no layer '" + layerName + "'");
      return;
    }
  }
  std::string found = a.GetCurrentAnimatorStateInfo(layer).name;
  c.found = json(found).dump();
  c.ok = found == expected.get<std::string>();
}

void CheckParameter(Animator& a, const std::string& kind, const std::string& name, const json& expected, Check& c,
                    double tolerance) {
  const engine::AnimatorControllerParameter* param = nullptr;
  for (const auto& p : a.runtimeAnimatorController->parameters) {
    if (p.name == name) param = &p;
  }
  if (!param) return void(c = Check::Broken(c.label, c.expected, "the controller has no parameter '" + name + "'"));
  const bool flag = param->type == PType::Bool || param->type == PType::Trigger;
  if ((kind == "bool" || kind == "trigger") && flag) {
    if (!expected.is_boolean()) return void(c = Check::Broken(c.label, "true or false", TypeWord(expected)));
    bool v = a.GetBool(name);
    c.found = v ? "true" : "false";
    c.ok = v == expected.get<bool>();
  } else if (kind == "int" && param->type == PType::Int) {
    if (!expected.is_number_integer()) return void(c = Check::Broken(c.label, "a whole number", TypeWord(expected)));
    int v = a.GetInteger(name);
    c.found = std::to_string(v);
    c.ok = v == expected.get<std::int64_t>();
  } else if (kind == "float" && param->type == PType::Float) {
    if (!expected.is_number()) return void(c = Check::Broken(c.label, "a number", TypeWord(expected)));
    float v = a.GetFloat(name);
    c.found = ShowNumber(v);
    c.ok = std::fabs(v - expected.get<double>()) <= tolerance;
  } else {
    c = Check::Broken(c.label, c.expected, "parameter '" + name + "' is not a " + kind);
  }
}

}  // namespace

void CheckAnimator(CheckContext& ctx, const json& value, std::vector<Check>& out) {
  if (!value.is_object()) return out.push_back(Check::Broken("animator", "an object of selector -> {key: value}", TypeWord(value)));
  for (auto& [selector, keys] : value.items()) {
    if (!keys.is_object() || keys.empty()) {
      out.push_back(Check::Broken("animator " + selector, "{\"state\": name, \"bool:NAME\": value, ...}", TypeWord(keys)));
      continue;
    }
    std::string error;
    bool broken = false;
    Animator* a = AnimatorAt(ctx, selector, &error, &broken);
    for (auto& [key, expected] : keys.items()) {
      Check c;
      c.label = "animator " + selector + " " + key;
      c.expected = Show(expected);
      if (!a) {
        c.found = error;
        c.broken = broken;
      } else {
        const size_t colon = key.find(':');
        const std::string kind = key.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : key.substr(colon + 1);
        if (kind == "state") CheckState(*a, rest, expected, c);
        else if (!rest.empty() && (kind == "bool" || kind == "trigger" || kind == "int" || kind == "float")) {
          CheckParameter(*a, kind, rest, expected, c, ctx.tolerance);
        } else {
          c = Check::Broken(c.label, c.expected, "unknown key '" + key + "' (state, state:LAYER, bool:, int:, float:, trigger:NAME)");
        }
      }
      out.push_back(std::move(c));
    }
  }
}

}  // namespace runtime::scenario
