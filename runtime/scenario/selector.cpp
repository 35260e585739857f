#include "runtime/scenario/selector.h"

#include <charconv>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "runtime/core/value_codec.h"

namespace runtime::scenario {

using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

namespace {

struct Token {
  char sep = 0;  // 0 for the head, else '.', ':' or '['
  std::string text;
  size_t at = 0;
};

bool IsSeparator(char c) { return c == '.' || c == ':' || c == '['; }

// Splits a selector; false with `error` when it cannot be read.
// A path head ends at `pathEnd` when given, else at the first ':'.
bool Tokenize(std::string_view s, std::vector<Token>& out, std::string& error,
              size_t pathEnd = std::string_view::npos) {
  size_t i = 0;
  if (s.empty()) {
    error = "empty selector";
    return false;
  }
  if (s[0] == '/') {
    // Object names may hold dots and brackets ("Zombie (Clone)", "v1.2"): a path ends at ':'.
    size_t end = pathEnd != std::string_view::npos ? pathEnd : s.find(':');
    if (end == std::string_view::npos) end = s.size();
    out.push_back({0, std::string(s.substr(0, end)), 0});
    i = end;
  } else {
    size_t end = i;
    while (end < s.size() && !IsSeparator(s[end])) ++end;
    out.push_back({0, std::string(s.substr(0, end)), 0});
    i = end;
  }
  while (i < s.size()) {
    char sep = s[i];
    size_t start = i + 1, end = start;
    if (sep == '[') {
      end = s.find(']', start);
      if (end == std::string_view::npos) {
        error = "'[' without ']' at position " + std::to_string(i + 1);
        return false;
      }
      out.push_back({sep, std::string(s.substr(start, end - start)), i});
      i = end + 1;
      continue;
    }
    if (sep != '.' && sep != ':') {
      error = std::string("unexpected '") + sep + "' at position " + std::to_string(i + 1);
      return false;
    }
    while (end < s.size() && !IsSeparator(s[end]) && s[end] != ']') ++end;
    if (end == start) {
      error = std::string("a name must follow '") + sep + "' at position " + std::to_string(i + 1);
      return false;
    }
    out.push_back({sep, std::string(s.substr(start, end - start)), i});
    i = end;
  }
  if (out.front().text.empty()) {
    error = "a selector starts with a type or an object path";
    return false;
  }
  return true;
}

const TypeInfo* ComponentType(const std::string& name) {
  const TypeInfo* t = TypeRegistry::Get().Find(name);
  return t && t->kind == TypeInfo::Kind::Component ? t : nullptr;
}

bool IsA(const TypeInfo& type, const Component& c) { return type.isInstance && type.isInstance(c); }

const TypeInfo* TypeOfComponent(const Component& c, const TypeInfo* fallback) {
  const TypeInfo* t = TypeRegistry::Get().TypeOf(c);
  return t ? t : fallback;
}

Component* FirstOnObject(const GameObject& object, const TypeInfo& type) {
  for (const auto& c : object.components()) {
    if (!c->destroyed() && IsA(type, *c)) return c.get();
  }
  return nullptr;
}

Target ObjectTarget(GameObject* o) {
  Target t;
  t.kind = Target::Kind::Object;
  t.object = o;
  return t;
}

Target ComponentTarget(Component* c, const TypeInfo* type) {
  Target t;
  t.kind = Target::Kind::Component;
  t.component = c;
  t.object = &c->gameObject();
  t.type = TypeOfComponent(*c, type);
  return t;
}

Target FieldTarget(void* address, const TypeDesc* desc) {
  Target t;
  t.kind = Target::Kind::Field;
  t.address = address;
  t.desc = desc;
  return t;
}

Target ValueTarget(engine::Value v) {
  Target t;
  t.kind = Target::Kind::Value;
  t.value = std::move(v);
  return t;
}

std::string FieldNames(const TypeInfo& type) {
  std::string out;
  for (const FieldInfo* f : type.AllFields()) out += (out.empty() ? "" : ", ") + f->name;
  for (const TypeInfo* t = &type; t; t = t->base) {
    for (const auto& p : t->properties) out += (out.empty() ? "" : ", ") + p.name;
  }
  return out.empty() ? "none" : out;
}

// x, y, z, w of a vector value or field.
bool VectorPart(const Target& t, const std::string& name, float* out) {
  int index = name == "x" || name == "r"   ? 0
              : name == "y" || name == "g" ? 1
              : name == "z" || name == "b" ? 2
              : name == "w" || name == "a" ? 3
                                           : -1;
  if (index < 0) return false;
  float parts[4] = {0, 0, 0, 0};
  int count = 0;
  if (t.kind == Target::Kind::Value && std::holds_alternative<engine::Vec3>(t.value)) {
    auto v = std::get<engine::Vec3>(t.value);
    parts[0] = v.x, parts[1] = v.y, parts[2] = v.z, count = 3;
  } else if (t.kind == Target::Kind::Field) {
    switch (t.desc->kind) {
      case ValueKind::Vec2: {
        auto& v = *static_cast<const engine::Vec2*>(t.address);
        parts[0] = v.x, parts[1] = v.y, count = 2;
        break;
      }
      case ValueKind::Vec3: {
        auto& v = *static_cast<const engine::Vec3*>(t.address);
        parts[0] = v.x, parts[1] = v.y, parts[2] = v.z, count = 3;
        break;
      }
      case ValueKind::Quat: {  // read as Euler angles, as everywhere else
        auto v = static_cast<const engine::Quat*>(t.address)->eulerAngles();
        parts[0] = v.x, parts[1] = v.y, parts[2] = v.z, count = 3;
        break;
      }
      case ValueKind::Color: {
        auto& v = *static_cast<const engine::Color*>(t.address);
        parts[0] = v.r, parts[1] = v.g, parts[2] = v.b, parts[3] = v.a, count = 4;
        break;
      }
      default:
        break;
    }
  }
  if (index >= count) return false;
  *out = parts[index];
  return true;
}

class Evaluator {
 public:
  Evaluator(const World& world, std::string_view selector) : world_(world), selector_(selector) {}

  Selection Run() {
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(selector_, tokens, error)) return Broken(error);
    Target t;
    if (!Head(tokens.front(), t)) {
      // "/Level/Ground.tag": no object is named "Ground.tag", so read it as a field of "Ground".
      const std::string& path = tokens.front().text;
      size_t cut = path[0] == '/' ? path.find_first_of(".[", path.rfind('/')) : std::string::npos;
      if (cut == std::string::npos) return result_;
      Selection first = result_;
      tokens.clear();
      if (!Tokenize(selector_, tokens, error, cut) || !Head(tokens.front(), t)) {
        result_ = first;
        return result_;
      }
      result_ = Selection{};
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
      so_far_ = std::string(selector_.substr(0, tokens[i].at));
      if (!Apply(tokens[i], t)) return result_;
    }
    result_.found = true;
    result_.target = t;
    return result_;
  }

 private:
  Selection& Broken(std::string error) {
    result_.found = false;
    result_.broken = true;
    result_.error = std::move(error);
    return result_;
  }
  Selection& Missing(std::string error) {
    result_.found = false;
    result_.broken = false;
    result_.error = std::move(error);
    return result_;
  }

  bool Head(const Token& head, Target& t) {
    if (head.text[0] == '/') {
      std::string why;
      GameObject* o = FindByPath(world_, head.text, &why);
      if (!o) {
        Missing(why);
        return false;
      }
      t = ObjectTarget(o);
      return true;
    }
    const TypeInfo* type = ComponentType(head.text);
    if (!type) {
      Broken("there is no component type '" + head.text + "'");
      return false;
    }
    Component* firstAny = nullptr;
    Component* firstEnabled = nullptr;
    world_.VisitObjects(true, [&](GameObject& o) {
      for (const auto& c : o.components()) {
        if (c->destroyed() || !IsA(*type, *c)) continue;
        if (!firstAny) firstAny = c.get();
        if (c->isActiveAndEnabled()) {
          firstEnabled = c.get();
          return false;
        }
      }
      return true;
    });
    Component* c = firstEnabled ? firstEnabled : firstAny;
    if (!c) {
      Missing("no " + head.text + " in the scene");
      return false;
    }
    t = ComponentTarget(c, type);
    return true;
  }

  bool Apply(const Token& tok, Target& t) {
    switch (tok.sep) {
      case '.':
        return Dot(tok.text, t);
      case '[':
        return Index(tok.text, t);
      case ':':
        return Colon(tok.text, t);
    }
    Broken("unreadable selector");
    return false;
  }

  bool FollowOrFail(Target& t) {
    t = FollowReference(t);
    if (t.kind == Target::Kind::None) {
      Missing("'" + so_far_ + "' is none");
      return false;
    }
    return true;
  }

  bool Dot(const std::string& name, Target& t) {
    if (!FollowOrFail(t)) return false;
    switch (t.kind) {
      case Target::Kind::Object: {
        GameObject& o = *t.object;
        if (name == "name")
          t = ValueTarget(o.name());
        else if (name == "tag")
          t = ValueTarget(o.tag());
        else if (name == "layer")
          t = ValueTarget(o.layer());
        else if (name == "activeSelf")
          t = ValueTarget(o.activeSelf());
        else if (name == "activeInHierarchy")
          t = ValueTarget(o.activeInHierarchy());
        else {
          Broken("'" + so_far_ + "' is an object; it has no field '" + name +
                 "' (pick a component with ':Type', or read name, tag, layer, activeSelf, activeInHierarchy)");
          return false;
        }
        return true;
      }
      case Target::Kind::Component: {
        const TypeInfo* type = t.type;
        if (!type) {
          Broken("'" + so_far_ + "' is a component of an unregistered type");
          return false;
        }
        if (const FieldInfo* f = type->FindField(name)) {
          t = FieldTarget(f->address(static_cast<void*>(t.component)), f->desc);
          return true;
        }
        if (const engine::PropertyInfo* p = type->FindProperty(name)) {
          engine::Component* owner = t.component;
          t = ValueTarget(p->get(static_cast<const void*>(owner)));
          t.component = owner;
          t.property = p;
          return true;
        }
        Broken("'" + type->name + "' has no field '" + name + "' (it has: " + FieldNames(*type) + ")");
        return false;
      }
      case Target::Kind::Field: {
        if (t.desc->kind == ValueKind::Struct) {
          const TypeInfo* st = TypeRegistry::Get().Find(t.desc->targetType);
          const FieldInfo* f = st ? st->FindField(name) : nullptr;
          if (!f) {
            Broken("'" + so_far_ + "' has no field '" + name + "'" +
                   (st ? " (it has: " + FieldNames(*st) + ")" : std::string()));
            return false;
          }
          t = FieldTarget(f->address(t.address), f->desc);
          return true;
        }
        if (t.desc->kind == ValueKind::List && name == "Count") {
          t = ValueTarget(static_cast<int>(t.desc->listSize(t.address)));
          return true;
        }
        float part = 0;
        if (VectorPart(t, name, &part)) {
          t = ValueTarget(part);
          return true;
        }
        Broken("'" + so_far_ + "' is a " + engine::ValueKindName(t.desc->kind) + "; it has no field '" + name + "'");
        return false;
      }
      case Target::Kind::Value: {
        float part = 0;
        if (VectorPart(t, name, &part)) {
          t = ValueTarget(part);
          return true;
        }
        Broken("'" + so_far_ + "' has no field '" + name + "'");
        return false;
      }
      case Target::Kind::None:
        break;
    }
    Missing("'" + so_far_ + "' is none");
    return false;
  }

  bool Index(const std::string& text, Target& t) {
    long index = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size() || index < 0) {
      Broken("'[" + text + "]' is not an index (a whole number from 0)");
      return false;
    }
    if (t.kind != Target::Kind::Field || t.desc->kind != ValueKind::List) {
      Broken("'" + so_far_ + "' is not a list");
      return false;
    }
    size_t size = t.desc->listSize(t.address);
    if (static_cast<size_t>(index) >= size) {
      Missing("'" + so_far_ + "' has " + std::to_string(size) + " elements; there is no [" + text + "]");
      return false;
    }
    t = FieldTarget(t.desc->listAt(t.address, static_cast<size_t>(index)), t.desc->element);
    return true;
  }

  bool Colon(const std::string& name, Target& t) {
    const TypeInfo* type = ComponentType(name);
    if (!type) {
      Broken("there is no component type '" + name + "'");
      return false;
    }
    if (!FollowOrFail(t)) return false;
    GameObject* o = nullptr;
    if (t.kind == Target::Kind::Object || t.kind == Target::Kind::Component) o = t.object;
    if (!o) {
      Broken("'" + so_far_ + "' names neither an object nor a component, so it has no '" + name + "'");
      return false;
    }
    Component* c = FirstOnObject(*o, *type);
    if (!c) {
      Missing("'" + ObjectPath(*o) + "' has no " + name);
      return false;
    }
    t = ComponentTarget(c, type);
    return true;
  }

  const World& world_;
  std::string_view selector_;
  std::string so_far_;
  Selection result_;
};

bool ReadTextOfComponent(Component& c, std::string* text) {
  const TypeInfo* type = TypeRegistry::Get().TypeOf(c);
  if (!type) return false;
  if (const FieldInfo* f = type->FindField("text"); f && f->desc->kind == ValueKind::String) {
    *text = *static_cast<const std::string*>(f->address(static_cast<void*>(&c)));
    return true;
  }
  if (const engine::PropertyInfo* p = type->FindProperty("text")) {
    *text = engine::AsString(p->get(static_cast<const void*>(&c)));
    return true;
  }
  return false;
}

}  // namespace

Selection Select(const World& world, std::string_view selector) { return Evaluator(world, selector).Run(); }

Target FollowReference(const Target& t) {
  if (t.kind == Target::Kind::Field &&
      (t.desc->kind == ValueKind::ObjectRef || t.desc->kind == ValueKind::ComponentRef)) {
    GameObject* o = nullptr;
    Component* c = nullptr;
    t.desc->getRef(t.address, o, c);
    if (c) return ComponentTarget(c, nullptr);
    if (o) return ObjectTarget(o);
    return Target{};
  }
  if (t.kind == Target::Kind::Value && std::holds_alternative<engine::Ref<GameObject>>(t.value)) {
    GameObject* o = std::get<engine::Ref<GameObject>>(t.value).get();
    return o ? ObjectTarget(o) : Target{};
  }
  return t;
}

std::string ObjectPath(const GameObject& object) { return codec::PathOf(object); }

GameObject* FindByPath(const World& world, std::string_view path, std::string* error) {
  std::vector<std::string> parts;
  size_t i = path.empty() || path[0] != '/' ? 0 : 1;
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    parts.emplace_back(path.substr(i, end - i));
    i = end + 1;
  }
  for (const auto& p : parts) {
    if (p.empty()) {
      if (error) *error = "'" + std::string(path) + "' is not an object path (/Root/Child)";
      return nullptr;
    }
  }
  // Depth-first, so that a path is found under the second of two objects of the same name too.
  size_t deepest = 0;
  std::function<GameObject*(const std::vector<engine::Transform*>&, size_t)> walk =
      [&](const std::vector<engine::Transform*>& level, size_t depth) -> GameObject* {
    for (engine::Transform* t : level) {
      GameObject& o = t->gameObject();
      if (o.destroyed() || o.name() != parts[depth]) continue;
      deepest = std::max(deepest, depth + 1);
      if (depth + 1 == parts.size()) return &o;
      if (GameObject* found = walk(t->children(), depth + 1)) return found;
    }
    return nullptr;
  };
  GameObject* found = walk(world.roots(), 0);
  if (!found && error) {
    if (deepest == 0) {
      *error = "no object '" + std::string(path) + "': the scene has no root named '" + parts[0] + "'";
    } else {
      std::string prefix;
      for (size_t k = 0; k < deepest; ++k) prefix += "/" + parts[k];
      *error = "no object '" + std::string(path) + "': '" + prefix + "' has no child named '" + parts[deepest] + "'";
    }
  }
  return found;
}

bool ActiveOf(const Target& target, bool* active, std::string* error) {
  Target t = FollowReference(target);
  switch (t.kind) {
    case Target::Kind::Object:
      *active = t.object->activeInHierarchy();
      return true;
    case Target::Kind::Component:
      *active = t.component->isActiveAndEnabled();
      return true;
    case Target::Kind::None:
      *error = "the reference is none";
      return false;
    default:
      *error = "it names neither an object nor a component";
      return false;
  }
}

bool TextOf(const Target& target, std::string* text, std::string* error) {
  if (target.kind == Target::Kind::Field && target.desc->kind == ValueKind::String) {
    *text = *static_cast<const std::string*>(target.address);
    return true;
  }
  if (target.kind == Target::Kind::Value && std::holds_alternative<std::string>(target.value)) {
    *text = std::get<std::string>(target.value);
    return true;
  }
  Target t = FollowReference(target);
  if (t.kind == Target::Kind::None) {
    *error = "the reference is none";
    return false;
  }
  if (t.kind == Target::Kind::Component && ReadTextOfComponent(*t.component, text)) return true;
  if (t.kind == Target::Kind::Object || t.kind == Target::Kind::Component) {
    for (const auto& c : t.object->components()) {
      if (!c->destroyed() && ReadTextOfComponent(*c, text)) return true;
    }
    *error = "'" + ObjectPath(*t.object) + "' has no component with a text field";
    return false;
  }
  *error = "it is neither a string nor a widget with a text field";
  return false;
}

}  // namespace runtime::scenario
