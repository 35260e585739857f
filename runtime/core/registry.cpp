/*
 * Holds the run-time descriptions of types and enums through which fields, properties and
 * operations are reached by name. Add files a TypeInfo under both its name and its C++ type and
 * returns it for the caller to fill in; later lookups use either key. Member lookups on a TypeInfo
 * start at the type itself and move on to its bases. The functions in detail turn failed lookups
 * into log messages that name the component concerned.
 */
#include "engine/registry.h"

#include <deque>
#include <map>
#include <unordered_map>

#include "engine/log.h"

namespace engine {

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "integer";
    case ValueKind::Float: return "number";
    case ValueKind::String: return "string";
    case ValueKind::Vec2: return "2-vector";
    case ValueKind::Vec3: return "3-vector";
    case ValueKind::Quat: return "rotation";
    case ValueKind::Color: return "colour";
    case ValueKind::Enum: return "enum";
    case ValueKind::ObjectRef: return "object reference";
    case ValueKind::ComponentRef: return "component reference";
    case ValueKind::TemplateRef: return "template reference";
    case ValueKind::AssetRef: return "asset reference";
    case ValueKind::EventList: return "event list";
    case ValueKind::List: return "list";
    case ValueKind::Struct: return "object";
  }
  // Reached only by a value outside the listed kinds, as the switch has no default.
  return "?";
}

// When several names share a value, the first in the list wins. The pointer refers into values, so
// it lasts only as long as that list is unchanged.
const std::string* EnumInfo::NameOf(int value) const {
  for (auto& [n, v] : values) {
    if (v == value) return &n;
  }
  return nullptr;
}

const int* EnumInfo::ValueOf(std::string_view name) const {
  for (auto& [n, v] : values) {
    if (n == name) return &v;
  }
  return nullptr;
}

// The nearest declaration wins: a field in the derived type is found before one of the same name
// in a base. Null means no type in the chain has it.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& f : t->fields) {
      if (f.name == n) return &f;
    }
  }
  return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& p : t->properties) {
      if (p.name == n) return &p;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& o : t->operations) {
      if (o.name == n) return &o;
    }
  }
  return nullptr;
}

// Lists the most derived type's fields first, then each base's. If the type has hp and speed and
// its base has hp and name, the result is hp, speed, name, with hp from the derived type.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base) {
    for (auto& f : t->fields) {
      bool hidden = false;  // a derived field of the same name hides the base's
      for (auto* o : out) hidden = hidden || o->name == f.name;
      if (!hidden) out.push_back(&f);
    }
  }
  return out;
}

struct TypeRegistry::Impl {
  // A deque keeps its elements in place as it grows, so the raw pointers in both maps stay valid;
  // a vector would move them.
  std::deque<TypeInfo> types;
  // std::less<> allows lookup by string_view without building a string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
  std::unordered_map<std::type_index, EnumInfo> enums;
};

TypeRegistry::TypeRegistry() : impl_(std::make_unique<Impl>()) {}

// Built on first use, so registration from other static initialisers does not depend on their
// order.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

// Reuses a record when the type or the name is already known, so pointers handed out earlier stay
// valid but see the new content. A known type drops its old name; a known name drops its old type,
// with a warning. The returned record is blank apart from kind, name and type.
TypeInfo& TypeRegistry::Add(TypeInfo::Kind kind, const std::string& name, std::type_index type) {
  TypeInfo* info = nullptr;
  if (auto it = impl_->byType.find(type); it != impl_->byType.end()) {
    info = it->second;
    // The old name must be read before the record is blanked below; the old type in the next
    // branch likewise.
    impl_->byName.erase(info->name);
    *info = TypeInfo{};
  } else if (auto n = impl_->byName.find(name); n != impl_->byName.end()) {
    Log::Warning(Log::Str("Type name '", name, "' registered for a second type; the newer one wins"));
    info = n->second;
    impl_->byType.erase(info->cppType);
    *info = TypeInfo{};
  } else {
    info = &impl_->types.emplace_back();
  }
  info->kind = kind;
  info->name = name;
  info->cppType = type;
  impl_->byName[name] = info;
  impl_->byType[type] = info;
  return *info;
}

void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { impl_->enums[type] = std::move(info); }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = impl_->byName.find(name);
  return it == impl_->byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = impl_->byType.find(type);
  return it == impl_->byType.end() ? nullptr : it->second;
}

// typeid looks at the object's actual class, and the match is exact: an unregistered class gives
// null even if its base is registered.
const TypeInfo* TypeRegistry::TypeOf(const Component& component) const { return Find(typeid(component)); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  auto it = impl_->enums.find(type);
  return it == impl_->enums.end() ? nullptr : &it->second;
}

// Comes out sorted by name, because it walks the ordered map.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : impl_->byName) out.push_back(t);
  return out;
}

namespace detail {

bool IsWorkingName(std::string_view name) { return !name.empty() && name.front() == '_'; }

void ReportUnregisteredBase(const TypeInfo& type) {
  Log::Error(Log::Str("Type '", type.name, "' names a base type that is not registered yet; register the base first"));
}

namespace {
std::string Receiver(const Component& receiver, const std::string& op) {
  return Log::Str(TypeRegistry::Get().NameOf(typeid(receiver)), " '", receiver.name(), "': ", op);
}
}  // namespace

// Translates an enum name into its number. On failure out is left untouched, a warning lists the
// accepted names and the result is false.
bool EnumArg(const Component& receiver, const std::string& op, std::type_index type, const Value& v, int& out) {
  const EnumInfo* e = TypeRegistry::Get().FindEnum(type);
  const std::string name = AsString(v);
  if (const int* value = e ? e->ValueOf(name) : nullptr) {
    out = *value;
    return true;
  }
  std::string names;
  if (e) {
    for (size_t i = 0; i < e->values.size(); ++i) {
      // Joins names as a sentence would: three values read "Low", "Mid" or "High", and a single
      // value has no separator.
      names += (i == 0 ? "" : i + 1 == e->values.size() ? " or " : ", ") + ("\"" + e->values[i].first + "\"");
    }
  }
  Log::Warning(e ? Log::Str(Receiver(receiver, op), " takes ", names, ", not '", name, "'")
                 : Log::Str(Receiver(receiver, op), " takes an enumeration that is not registered"));
  return false;
}

// receiver is the component whose operation was called; holder is the object that was searched,
// which may be a different one.
void ReportMissingComponent(const Component& receiver, const std::string& op, const GameObject& holder,
                            std::type_index wanted) {
  Log::Warning(Log::Str(Receiver(receiver, op), ": '", holder.name(), "' has no ", TypeRegistry::Get().NameOf(wanted)));
}

}  // namespace detail

// Tries types before enums. GameObject is answered directly, without needing an entry.
std::string TypeRegistry::NameOf(std::type_index type) const {
  if (type == typeid(GameObject)) return "GameObject";
  if (auto* t = Find(type)) return t->name;
  if (auto* e = FindEnum(type)) return e->name;
  return "unregistered type";
}

}  // namespace engine
