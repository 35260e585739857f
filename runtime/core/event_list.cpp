/*
 * Turns a call kept as data (target object, component type name, operation name, argument) into a
 * real call on a living component. EventList::Invoke hands its calls one by one to the
 * CallOperation for objects, which picks a component and passes it to the CallOperation for
 * components; that one finds the operation in the type registry, checks the argument and runs it.
 * A call that cannot be made is logged as a warning and dropped, so the rest of the list still
 * runs.
 */
#include "engine/event_list.h"

#include "engine/log.h"
#include "engine/registry.h"

namespace engine {

namespace {
bool ArgFits(ArgKind wanted, const Value& arg) {
  ArgKind given = KindOf(arg);
  // An operation that takes no argument accepts whatever comes with the call.
  if (wanted == given || wanted == ArgKind::None) return true;
  // Numbers convert into each other, as a designer would expect.
  return (wanted == ArgKind::Float && given == ArgKind::Int) || (wanted == ArgKind::Int && given == ArgKind::Float) ||
         (given == ArgKind::None && wanted != ArgKind::Object);
}
}  // namespace

bool CallOperation(Component& component, const std::string& operation, const Value& arg) {
  const TypeInfo* info = TypeRegistry::Get().TypeOf(component);
  const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  if (!op) {
    Log::Warning(Log::Str("'", component.name(), "' has no operation '", operation, "'"));
    return false;
  }
  if (!ArgFits(op->arg, arg)) {
    Log::Warning(Log::Str("Operation '", operation, "' on '", component.name(), "' takes ", ArgKindName(op->arg),
                          ", not ", ArgKindName(KindOf(arg))));
    return false;
  }
  op->call(component, arg);
  return true;
}

bool CallOperation(GameObject& object, const std::string& componentType, const std::string& operation,
                   const Value& arg) {
  // Handled before the search because it acts on the object itself. With a component type given,
  // "SetActive" is looked up on that component like any other operation.
  if (componentType.empty() && operation == "SetActive") {
    object.SetActive(AsBool(arg));
    return true;
  }
  auto& registry = TypeRegistry::Get();
  const TypeInfo* wanted = componentType.empty() ? nullptr : registry.Find(componentType);
  if (!componentType.empty() && !wanted) {
    Log::Warning(Log::Str("There is no component type '", componentType, "' (called on '", object.name(), "')"));
    return false;
  }
  auto components = object.components();
  for (auto& c : components) {
    if (c->destroyed()) continue;
    if (wanted) {
      if (!wanted->isInstance || !wanted->isInstance(*c)) continue;
      // The first living component of the wanted type decides the result: if it lacks the
      // operation or refuses the argument, later ones of that type are not tried.
      return CallOperation(*c, operation, arg);
    }
    const TypeInfo* info = registry.TypeOf(*c);
    if (info && info->FindOperation(operation)) return CallOperation(*c, operation, arg);
  }
  Log::Warning(Log::Str("'", object.name(), "' has no ", componentType.empty() ? "component with an" : componentType,
                        componentType.empty() ? "" : " for", " operation '", operation, "'"));
  return false;
}

void EventList::Invoke() const {
  // Copy: a call may change the list it came from.
  std::vector<EventCall> snapshot = calls;
  for (const EventCall& call : snapshot) {
    GameObject* target = call.target.get();
    if (!target) {
      Log::Warning(Log::Str("Event call '", call.operation, "' skipped: its target no longer exists"));
      continue;
    }
    CallOperation(*target, call.component, call.operation, call.arg);
  }
}

}  // namespace engine
