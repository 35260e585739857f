// Objects as a file gives them: their names, tags, layers, transforms and components, children,
// and copies of templates placed in a scene.
#include <algorithm>

#include "runtime/content/file_loader.h"
#include "runtime/core/value_codec.h"

namespace runtime::content::detail {

using codec::Expected;
using codec::Index;
using codec::ReadInt;
using codec::ReadVec3;
using codec::Suggest;

// Turns JSON objects into GameObjects from the top down. BuildObject creates an object, applies
// its simple keys, adds its components and then calls itself for the children; an entry with a
// "template" key goes to BuildPlacement instead, which copies the template and applies the same
// simple keys through ApplyObjectKey. A bad value is reported and passed over while its neighbours
// are still read. Both builders note each object's line in objectLines_, which FindPath later uses
// to tell objects of the same name apart.
const std::vector<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                              "rotation", "scale", "components", "children", "template"};
// Unlike kObjectKeys, which only feeds spelling suggestions, this list decides what is accepted.
// It has no "components" or "children", so a copy changes its components through "overrides".
const std::vector<std::string> kPlacementKeys = {"template", "name",     "tag",   "layer",     "active",
                                                 "position", "rotation", "scale", "overrides"};

// Paths grow by one name per level: a root "Level" has the path "/Level" and its child "Door" has
// "/Level/Door". Where no usable name exists, the index in the list stands in for it, so messages
// can still point at the object.
GameObject* FileLoader::BuildObject(const json& j, Transform* parent, const std::string& parentPath, size_t index,
                                    bool isRoot) {
  std::string fallback = parentPath + "/" + Index(index);
  if (!j.is_object()) {
    Report(&j, fallback, "", Expected("an object {\"name\": ...}", j));
    return nullptr;
  }
  // This is tested before anything else because the presence of "template" changes which keys are
  // allowed.
  if (const json* t = Member(j, "template")) return BuildPlacement(j, *t, parent, parentPath, fallback, isRoot);

  std::string name;
  bool named = false;
  if (const json* n = Member(j, "name")) {
    std::string error;
    // A "name" that is present but bad does not fall back to the template's name; the object stays
    // unnamed.
    named = CheckName(*n, name, error);
    if (!named) Report(n, fallback, "name", error);
  } else if (kind_ == FileKind::Template && isRoot) {
    // Only the root of a template may leave out its name. Its children, and all objects of a
    // scene, must give one.
    name = name_;
    named = true;
  } else {
    Report(&j, fallback, "", "an object needs a \"name\"");
  }
  std::string path = named ? parentPath + "/" + name : fallback;
  // An unnamed object is still built, so that the rest of it is checked; no path reaches it.
  GameObject* o = kind_ == FileKind::Template ? world_->CreateTemplateObject(named ? name : "", parent)
                                               : world_->CreateObject(named ? name : "", parent);
  objectLines_[o] = doc_.Line(&j);

  // The json type keeps its members sorted by key, so they arrive in that order and not as the
  // file has them. Components and children are handled after the loop, so the object's own
  // settings are in place first wherever they stand in the file.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" || key == "components" || key == "children") continue;
    ApplyObjectKey(o, key, it.value(), path);
  }
  if (const json* comps = Member(j, "components")) {
    if (!comps->is_array()) {
      Report(comps, path, "components", Expected("a list of components", *comps));
    } else {
      for (const json& c : *comps) BuildComponent(*o, c, path);
    }
  }
  if (const json* children = Member(j, "children")) {
    if (!children->is_array()) {
      Report(children, path, "children", Expected("a list of objects", *children));
    } else {
      // The result is not needed here: the parent is passed in at creation, and only top objects
      // are collected in roots. A child that fails does not stop the ones after it.
      for (size_t i = 0; i < children->size(); ++i) BuildObject((*children)[i], &o->transform(), path, i, false);
    }
  }
  return o;
}

// Without a "name" the copy is called after its template, so {"template": "Door"} at the top of a
// scene has the path "/Door". When the template cannot be used, the result is null but the
// remaining keys are still checked.
GameObject* FileLoader::BuildPlacement(const json& j, const json& templateNode, Transform* parent,
                                       const std::string& parentPath, const std::string& fallback, bool isRoot) {
  std::string templateName;
  bool known = false;
  if (!templateNode.is_string() || templateNode.get_ref<const std::string&>().empty()) {
    Report(&templateNode, fallback, "template", Expected("a template name", templateNode));
  } else {
    templateName = templateNode.get<std::string>();
    known = true;
  }
  std::string name = templateName;
  bool named = known;
  if (const json* n = Member(j, "name")) {
    std::string error;
    named = CheckName(*n, name, error);
    if (!named) Report(n, fallback, "name", error);
  }
  std::string path = named ? parentPath + "/" + name : fallback;
  // The children of a template may be copies of other templates; only its root may not.
  if (kind_ == FileKind::Template && isRoot) {
    Report(&templateNode, path, "template", "a template's root object cannot be a copy of another template");
    return nullptr;
  }

  GameObject* copy = nullptr;
  if (known) {
    // The order of these tests matters. TemplateProblem gives its own message; after that a
    // template known to have failed is refused without another attempt, and only then is a copy
    // made. On each failing branch `copy` stays null.
    if (std::string problem = TemplateProblem(templateName); !problem.empty()) {
      Report(&templateNode, path, "template", problem);
    } else if (lib_.failedTemplates.count(templateName) ||
               !(copy = world_->InstantiateTemplate(templateName, parent))) {
      Report(&templateNode, path, "template", "template '" + templateName + "' has problems (reported for its file)");
    }
  }
  if (copy) {
    // Placed copies keep the template's name, not "(Clone)": content paths name them.
    copy->SetName(named ? name : "");
    // Only the copy's root gets a line here, since the objects below it do not stand in this file.
    objectLines_[copy] = doc_.Line(&j);
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "template" || key == "name") continue;
    if (std::find(kPlacementKeys.begin(), kPlacementKeys.end(), key) == kPlacementKeys.end()) {
      Report(&it.value(), path, "",
             "unknown key '" + key + "' for a copy of a template (it takes name, tag, layer, active, position, "
             "rotation, scale and overrides)");
      continue;
    }
    if (key == "overrides") {
      // `copy` may be null here and in ApplyObjectKey below; both accept that and report what they
      // can from the value alone.
      ApplyOverrides(copy, it.value(), path);
      continue;
    }
    ApplyObjectKey(copy, key, it.value(), path);
  }
  return copy;
}

// A scene's own wiring of a copy's root: a component of a type the copy already has takes these
// fields over the template's (its references are the scene's); any other is added. Without a copy
// (a broken template, reported already) there is nothing to wire.
void FileLoader::ApplyOverrides(GameObject* copy, const json& comps, const std::string& path) {
  if (!comps.is_array()) {
    Report(&comps, path, "overrides", Expected("a list of components", comps));
    return;
  }
  if (!copy) return;
  for (const json& c : comps) {
    // An entry that is no object, or has a missing, misspelt or non-string type, leaves `info`
    // null. It then goes to BuildComponent, which reports the fault, so the checks are not
    // repeated here.
    const json* typeNode = c.is_object() ? Member(c, "type") : nullptr;
    const TypeInfo* info =
        typeNode && typeNode->is_string() ? TypeRegistry::Get().Find(typeNode->get_ref<const std::string&>()) : nullptr;
    Component* existing = nullptr;
    if (info) {
      for (const auto& owned : copy->components()) {
        // The type must be exactly the same, and the first live match wins. If the copy has two
        // components of one type, entries for that type all go to the first.
        if (!owned->destroyed() && TypeRegistry::Get().TypeOf(*owned) == info) {
          existing = owned.get();
          break;
        }
      }
    }
    if (!existing) {
      BuildComponent(*copy, c, path);
      continue;
    }
    CheckKeys(c, {"type", "enabled", "fields"}, path, "", " of a component");
    const std::string& typeName = info->name;
    if (const json* e = Member(c, "enabled")) {
      if (!e->is_boolean()) {
        Report(e, path, typeName + ".enabled", Expected("true or false", *e));
      } else {
        // Reached only when "enabled" is given; otherwise the component keeps the state the
        // template gave it.
        world_->SetEnabled(*existing, e->get<bool>());
      }
    }
    if (const json* fields = Member(c, "fields")) {
      ReadFields(*info, static_cast<void*>(existing), *fields, path, typeName);
    }
  }
}

// tag, layer, active, position, rotation, scale; `o` may be none (then only the value is checked).
void FileLoader::ApplyObjectKey(GameObject* o, const std::string& key, const json& v, const std::string& path) {
  std::string error;
  if (key == "tag") {
    // Each branch checks the value before it looks at `o`, so mistakes are found even when there
    // is no object to change.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Report(&v, path, key, Expected("a tag name", v));
    } else if (o) {
      o->SetTag(v.get<std::string>());
    }
  } else if (key == "layer") {
    int layer = 0;
    if (!ReadInt(v, layer, error)) {
      Report(&v, path, key, error);
    } else if (layer < 0 || layer > 31) {
      Report(&v, path, key, "layer " + std::to_string(layer) + " is outside 0..31");
    } else if (o) {
      o->SetLayer(layer);
    }
  } else if (key == "active") {
    if (!v.is_boolean()) {
      Report(&v, path, key, Expected("true or false", v));
    } else if (o) {
      world_->SetActive(*o, v.get<bool>());
    }
  } else if (key == "position" || key == "rotation" || key == "scale") {
    engine::Vec3 value;
    if (!ReadVec3(v, value, error)) {
      Report(&v, path, key, error);
    } else if (o) {
      // All three are relative to the parent, and rotation is given as Euler angles.
      Transform& t = o->transform();
      if (key == "position") t.SetLocalPosition(value);
      if (key == "rotation") t.SetLocalEulerAngles(value);
      if (key == "scale") t.SetLocalScale(value);
    }
  } else {
    // Keys of a template copy do not get this far, as BuildPlacement refuses those outside its own
    // list; hence the suggestions come from kObjectKeys.
    Report(&v, path, "", "unknown key '" + key + "'" + Suggest(key, kObjectKeys));
  }
}

// The type is fully checked before anything is added, so an entry with an unusable type leaves the
// object as it was. After that point a bad "enabled" or field is reported, but the component stays
// on the object.
void FileLoader::BuildComponent(GameObject& o, const json& j, const std::string& path) {
  if (!j.is_object()) {
    Report(&j, path, "components", Expected("a component {\"type\": ...}", j));
    return;
  }
  CheckKeys(j, {"type", "enabled", "fields"}, path, "", " of a component");
  const json* typeNode = Member(j, "type");
  if (!typeNode) {
    Report(&j, path, "components", "a component needs a \"type\"");
    return;
  }
  if (!typeNode->is_string()) {
    Report(typeNode, path, "type", Expected("a type name", *typeNode));
    return;
  }
  const std::string& typeName = typeNode->get_ref<const std::string&>();
  const TypeInfo* info = TypeRegistry::Get().Find(typeName);
  // Tested before the registry's answer is used, so the author of the file gets this advice
  // whether or not the type is registered.
  if (typeName == "Transform") {
    Report(typeNode, path, "Transform",
           "every object has a Transform already: set \"position\", \"rotation\" and \"scale\" on the object");
    return;
  }
  if (!info) {
    Report(typeNode, path, "", "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Component)));
    return;
  }
  if (info->kind != TypeInfo::Kind::Component) {
    Report(typeNode, path, "", "'" + typeName + "' is not a component type");
    return;
  }
  // The type is known and of the right kind, but without a factory there is no way to create one
  // from a file.
  if (!info->makeComponent) {
    Report(typeNode, path, typeName, "content cannot make a " + typeName + " (it has no default constructor)");
    return;
  }
  std::shared_ptr<Component> c = info->makeComponent();
  Component* added = world_->AddComponent(o, c, info->hooks);
  if (const json* e = Member(j, "enabled")) {
    if (!e->is_boolean()) {
      Report(e, path, typeName + ".enabled", Expected("true or false", *e));
    } else if (added) {
      world_->SetEnabled(*added, e->get<bool>());
    }
  }
  if (const json* fields = Member(j, "fields")) {
    // Fields are written through `c` and not through `added`, so they are checked even if
    // AddComponent returned null.
    ReadFields(*info, static_cast<void*>(c.get()), *fields, path, typeName);
  }
}

}  // namespace runtime::content::detail
