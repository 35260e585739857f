// Paths, references to objects and components, and event lists: resolved once every object of
// the file exists, so that a reference may name an object further down.
#include "engine/event_list.h"
#include "runtime/content/file_loader.h"
#include "runtime/core/value_codec.h"

namespace runtime::content::detail {

using codec::Expected;
using codec::Found;
using codec::Index;
using codec::Suggest;

// Turns the texts of references into pointers once the objects exist. Resolve hands each deferred
// entry to the resolver for its kind; the resolvers get objects from FindPath, which goes down one
// name at a time and asks Named for all children of that name. Named scans short lists into the
// caller's scratch vector and keeps a name index for long ones, so objects must not be renamed,
// added or moved while references are resolved. The list it returns may be the scratch itself, and
// must be used before the next call with it.
const std::vector<GameObject*>& FileLoader::Named(GameObject* parent, std::string_view name,
                                                  std::vector<GameObject*>& scratch) {
  scratch.clear();
  auto each = [&](auto&& visit) {
    if (parent == nullptr) {
      for (GameObject* r : roots) visit(r);
    } else {
      for (Transform* c : parent->transform().children()) visit(&c->gameObject());
    }
  };
  size_t count = parent ? parent->transform().children().size() : roots.size();
  // Up to 16 siblings are compared one by one, which needs no stored index; from 17 on, an index
  // is made at the first lookup and used again for later ones.
  if (count <= 16) {
    each([&](GameObject* o) {
      if (o->name() == name) scratch.push_back(o);
    });
    return scratch;
  }
  auto made = named_.try_emplace(parent);
  auto& index = made.first->second;
  // True only for the first lookup under this parent. The key is null for the list of roots.
  if (made.second) {
    each([&](GameObject* o) { index[o->name()].push_back(o); });
  }
  auto found = index.find(name);
  // Scratch was cleared at the top and not filled on this way through, so it serves as the empty
  // result.
  return found == index.end() ? scratch : found->second;
}

// "Level/Doors/Door1" or "/Level/Doors/Door1", from the scene root (the template's root object
// is the first name in a template).
GameObject* FileLoader::FindPath(const std::string& text, std::string& error) {
  std::string_view p = text;
  // Only one slash is dropped: "/Level" and "Level" mean the same, while "//Level" goes on to fail
  // with an empty name.
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  if (p.empty()) {
    error = "the path is empty";
    return nullptr;
  }
  // Null stands for the top, where Named searches the roots instead of an object's children.
  GameObject* current = nullptr;
  std::string walked;
  std::vector<GameObject*> scratch;
  size_t start = 0;
  while (true) {
    // For "Level/Doors" the first turn finds the slash at 5 and takes "Level"; the next starts at
    // 6, finds no slash and takes "Doors". For "Level/" the second turn starts at the end of the
    // text and gets an empty name, which is refused below.
    size_t slash = p.find('/', start);
    std::string_view name = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (name.empty()) {
      error = "'" + text + "' is not a path: it has an empty name";
      return nullptr;
    }
    const std::vector<GameObject*>& found = Named(current, name, scratch);
    if (found.empty()) {
      error = "there is no object '" + text + "'";
      // `walked` holds the part that was found, so for a long path the message shows at which
      // level the search stopped.
      if (current) error += " ('" + walked + "' has no child '" + std::string(name) + "')";
      return nullptr;
    }
    // Two siblings of the same name are an error only when a path goes through them; the first is
    // not picked silently.
    if (found.size() > 1) {
      error = "the path '" + text + "' is ambiguous: " + std::to_string(found.size()) + " objects named '" +
              std::string(name) + "' " + (current ? "under '" + walked + "'" : std::string("at the top"));
      std::string lines;
      for (GameObject* o : found) {
        // Objects inside a template copy have no line in this file, so the list may be shorter
        // than the count in the message, or missing.
        auto l = objectLines_.find(o);
        if (l != objectLines_.end() && l->second > 0) lines += (lines.empty() ? "" : ", ") + std::to_string(l->second);
      }
      if (!lines.empty()) error += " (lines " + lines + ")";
      return nullptr;
    }
    current = found.front();
    walked += "/";
    walked += name;
    if (slash == std::string_view::npos) return current;
    start = slash + 1;
  }
}

// Call this once, after roots is complete. A failed entry is reported and the rest are still
// resolved.
void FileLoader::Resolve() {
  // Each entry is resolved once; resolving never adds entries.
  for (const Deferred& d : deferred_) {
    switch (d.desc->kind) {
      case ValueKind::ObjectRef: ResolveObject(d); break;
      case ValueKind::ComponentRef: ResolveComponent(d); break;
      case ValueKind::EventList: ResolveEvents(d); break;
      default: break;
    }
  }
}

void FileLoader::ResolveObject(const Deferred& d) {
  // An explicit null in the file clears the reference, which lets a scene undo one set by a
  // template.
  if (d.node->is_null()) {
    d.desc->setRef(d.address, nullptr, nullptr);
    return;
  }
  // get_ref throws if the node is not a string, so a deferred entry for an object must hold a
  // string or null. The same goes for components below.
  const std::string& text = d.node->get_ref<const std::string&>();
  if (text.find(':') != std::string::npos) {
    return Report(d.node, d.objectPath, d.field, "expected an object path, found the component path '" + text + "'");
  }
  std::string error;
  GameObject* o = FindPath(text, error);
  if (!o) return Report(d.node, d.objectPath, d.field, error);
  d.desc->setRef(d.address, o, nullptr);
}

// Accepts "path:Type" or a bare path. With a type, the first component of that type is taken and
// must also suit the field; without one, the first component that suits the field is taken.
void FileLoader::ResolveComponent(const Deferred& d) {
  if (d.node->is_null()) {
    d.desc->setRef(d.address, nullptr, nullptr);
    return;
  }
  auto& registry = TypeRegistry::Get();
  const std::string& text = d.node->get_ref<const std::string&>();
  std::string wanted = registry.NameOf(d.desc->targetType);
  size_t colon = text.find(':');
  // Without a colon the length is npos, so this is the whole text. "Level/Door:Light" splits into
  // "Level/Door" and "Light".
  std::string pathText = text.substr(0, colon);
  std::string error;
  GameObject* o = FindPath(pathText, error);
  if (!o) return Report(d.node, d.objectPath, d.field, error);
  Component* chosen = nullptr;
  if (colon != std::string::npos) {
    std::string typeName = text.substr(colon + 1);
    const TypeInfo* info = registry.Find(typeName);
    if (!info || info->kind != TypeInfo::Kind::Component) {
      return Report(d.node, d.objectPath, d.field,
                    "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
    }
    for (const auto& c : o->components()) {
      if (info->isInstance && info->isInstance(*c)) {
        chosen = c.get();
        break;
      }
    }
    if (!chosen) return Report(d.node, d.objectPath, d.field, "'" + pathText + "' has no " + typeName + " component");
    // The type in the text may exist on the object and still be wrong for the field, so this gets
    // a message of its own.
    if (!d.desc->accepts(chosen)) {
      return Report(d.node, d.objectPath, d.field, "'" + text + "' is a " + typeName + ", not a " + wanted);
    }
  } else {
    for (const auto& c : o->components()) {
      if (d.desc->accepts(c.get())) {
        chosen = c.get();
        break;
      }
    }
    if (!chosen) return Report(d.node, d.objectPath, d.field, "'" + pathText + "' has no " + wanted + " component");
  }
  // The setter has the last word and can still refuse a component that passed the tests above.
  if (!d.desc->setRef(d.address, o, chosen)) {
    Report(d.node, d.objectPath, d.field, "'" + text + "' is not a " + wanted);
  }
}

// Reads the argument of one call into `out`; false means that a problem was reported. `arg` is
// null when the call has no "arg" key, and `call` is then the node whose line the message gives.
bool FileLoader::ReadArgument(engine::ArgKind kind, const json* arg, const std::string& operation,
                              engine::Value& out, const std::string& path, const std::string& field,
                              const json& call) {
  using engine::ArgKind;
  std::string error;
  if (kind == ArgKind::None) {
    // Leaving out "arg" and writing null are the same for an operation without an argument.
    if (arg && !arg->is_null()) {
      Report(arg, path, field, "operation '" + operation + "' takes no argument");
      return false;
    }
    out = {};
    return true;
  }
  // A missing argument is refused for every other kind. A written null is allowed for an object,
  // where it means no object.
  if (!arg || (arg->is_null() && kind != ArgKind::Object)) {
    Report(arg ? arg : &call, path, field,
           "operation '" + operation + "' takes " + (kind == ArgKind::Int ? "an " : "a ") + engine::ArgKindName(kind) +
               " argument (\"arg\")");
    return false;
  }
  if (kind == ArgKind::Object) {
    if (arg->is_null()) {
      out = engine::Ref<GameObject>();
      return true;
    }
    if (arg->is_string()) {
      GameObject* o = FindPath(arg->get<std::string>(), error);
      if (!o) {
        Report(arg, path, field, error);
        return false;
      }
      out = engine::Ref<GameObject>(o);
      return true;
    }
  } else if (codec::ReadArgument(kind, *arg, out, error)) {
    return true;
  } else if (!error.empty()) {
    // The codec gave a message of its own, which says more than the general one below.
    Report(arg, path, field, error);
    return false;
  }
  // Reached by an object argument that is neither null nor a string, such as 5, and by a value the
  // codec refused without a message.
  Report(arg, path, field,
         "operation '" + operation + "' takes " + (kind == ArgKind::Int ? "an " : "a ") + engine::ArgKindName(kind) +
             ", found " + Found(*arg));
  return false;
}

void FileLoader::ResolveEvents(const Deferred& d) {
  auto& registry = TypeRegistry::Get();
  auto* list = static_cast<engine::EventList*>(d.address);
  // The file's list replaces what was there and is not added to it. Calls that a copy got from its
  // template are dropped, and null leaves the list empty.
  list->calls.clear();
  const json& v = *d.node;
  if (v.is_null()) return;
  if (!v.is_array()) {
    return Report(&v, d.objectPath, d.field, Expected("a list of calls {\"target\": ..., \"op\": ...}", v));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    const json& call = v[i];
    std::string field = d.field + Index(i);
    if (!call.is_object()) {
      Report(&call, d.objectPath, field, Expected("a call {\"target\": ..., \"op\": ...}", call));
      continue;
    }
    CheckKeys(call, {"target", "op", "arg"}, d.objectPath, field, " of a call");
    const json* target = Member(call, "target");
    const json* opNode = Member(call, "op");
    // Target and operation are both checked before the call is given up, so a call with two
    // mistakes gets two messages.
    bool shapeOk = true;
    if (!target || !target->is_string()) {
      Report(target ? target : &call, d.objectPath, field + ".target",
             target ? Expected("an object path (\"path\" or \"path:Type\")", *target) : "a call needs a \"target\"");
      shapeOk = false;
    }
    if (!opNode || !opNode->is_string()) {
      Report(opNode ? opNode : &call, d.objectPath, field + ".op",
             opNode ? Expected("an operation name", *opNode) : "a call needs an \"op\"");
      shapeOk = false;
    }
    if (!shapeOk) continue;
    const std::string& targetText = target->get_ref<const std::string&>();
    const std::string& operation = opNode->get_ref<const std::string&>();
    size_t colon = targetText.find(':');
    std::string pathText = targetText.substr(0, colon);
    std::string typeName = colon == std::string::npos ? std::string() : targetText.substr(colon + 1);
    std::string error;
    GameObject* o = FindPath(pathText, error);
    if (!o) {
      Report(target, d.objectPath, field + ".target", error);
      continue;
    }
    // The operation decides which argument is allowed. It is looked up on the type named in the
    // target, or is the object's own SetActive, or belongs to the first component that offers it.
    engine::ArgKind argKind = engine::ArgKind::None;
    if (!typeName.empty()) {
      const TypeInfo* info = registry.Find(typeName);
      if (!info || info->kind != TypeInfo::Kind::Component) {
        Report(target, d.objectPath, field + ".target",
               "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
        continue;
      }
      bool has = false;
      // The type must be present on the object, not just registered, before its operations are
      // considered.
      for (const auto& c : o->components()) has = has || (info->isInstance && info->isInstance(*c));
      if (!has) {
        Report(target, d.objectPath, field + ".target", "'" + pathText + "' has no " + typeName + " component");
        continue;
      }
      const engine::OperationInfo* op = info->FindOperation(operation);
      if (!op) {
        Report(opNode, d.objectPath, field + ".op",
               "'" + pathText + "' has no operation '" + operation + "' for " + typeName +
                   Suggest(operation, OperationNames(*info)));
        continue;
      }
      argKind = op->arg;
    } else if (operation == "SetActive") {
      // SetActive acts on the object itself, so it needs no component. It gets this meaning only
      // when the target names no type; with a type it is looked up like any other operation.
      argKind = engine::ArgKind::Bool;
    } else {
      const engine::OperationInfo* op = nullptr;
      // Collects what the object does offer, SetActive included, so that a misspelt name can be
      // answered with a suggestion.
      std::vector<std::string> names = {"SetActive"};
      for (const auto& c : o->components()) {
        const TypeInfo* info = registry.TypeOf(*c);
        if (!info) continue;
        op = info->FindOperation(operation);
        // The search ends at the first component with such an operation, so component order
        // decides whose argument kind counts when several share a name.
        if (op) break;
        for (auto& n : OperationNames(*info)) names.push_back(n);
      }
      if (!op) {
        Report(opNode, d.objectPath, field + ".op",
               "'" + pathText + "' has no operation '" + operation + "' on any of its components" +
                   Suggest(operation, names));
        continue;
      }
      argKind = op->arg;
    }
    engine::Value arg;
    if (!ReadArgument(argKind, Member(call, "arg"), operation, arg, d.objectPath, field + ".arg", call)) continue;
    // Only calls that passed every check are added. Type and operation are stored as names, and
    // the type stays empty when the target gave none.
    list->calls.push_back({engine::Ref<GameObject>(o), typeName, operation, std::move(arg)});
  }
}

}  // namespace runtime::content::detail
