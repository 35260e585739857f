// Every kind of field value, read from JSON, written to JSON and copied, in one place. The
// content loader, the scenario runner and the copy of objects all go through it, so a new kind
// of value is added here once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/registry.h"

namespace runtime::codec {

using Json = nlohmann::json;
// Values written out keep their fields in registration order.
using OrderedJson = nlohmann::ordered_json;

// ------------------------------------------------------------------ reading

// "a number", "a list", "null"...: how a JSON value is named in messages.
std::string Found(const Json& v);
// "expected WHAT, found ..."
std::string Expected(const std::string& what, const Json& v);
// " (did you mean 'openSpeed'?)" when one of the names is close to what was written.
std::string Suggest(std::string_view wrong, const std::vector<std::string>& names);
std::string Index(size_t i);  // "[3]"

// Each is false, with a message in `error`, when the value does not fit.
bool ReadInt(const Json& v, int& out, std::string& error);
bool ReadFloat(const Json& v, float& out, std::string& error);
bool ReadVec3(const Json& v, engine::Vec3& out, std::string& error);
bool ReadColor(const Json& v, engine::Color& out, std::string& error);

// Reads the kinds that are one JSON value with no names to look up (bool, int, float, string,
// vectors, rotation, colour, enum); false, with the message, when it does not fit or the kind
// is another.
bool ReadPlain(const engine::TypeDesc& desc, void* address, const Json& v, std::string& error);

// What reading a field needs from the one who reads: where problems go, and what names exist.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual void Report(const Json& node, const std::string& field, std::string message) = 0;
  // Object and component references and event lists name objects that may not exist yet: the
  // reader resolves them (the shape of a reference is checked already). False: this reader
  // takes no references to objects; the value is left as it is and reported.
  virtual bool Reference(const engine::TypeDesc& desc, void* address, const Json& node, const std::string& field) = 0;
  // Empty when a template of that name exists, else the message.
  virtual std::string TemplateProblem(const std::string& name) = 0;
  // The asset of that name; none (reported) when unknown or broken.
  virtual std::shared_ptr<engine::Asset> FindAsset(const std::string& name, const Json& node,
                                                   const std::string& field) = 0;
};

// Reads `v` into the field at `address`; every problem goes to the reader with `field` (such as
// "Door.openSpeed", or "Door.stats.levels[2]" deeper down).
void ReadField(const engine::TypeDesc& desc, void* address, const Json& v, const std::string& field, Reader& reader);
// {"name": value, ...} into the fields of `type` at `owner`; `label` begins each field's name.
void ReadFields(const engine::TypeInfo& type, void* owner, const Json& fields, const std::string& label,
                Reader& reader);
// Why content cannot set `key` of `type` (f is what FindField gave), or nothing when it can.
std::string FieldProblem(const engine::TypeInfo& type, const std::string& key, const engine::FieldInfo* f);

// A scripting operation's argument, for every kind but objects (which name a path the caller
// looks up). False when it does not fit: `error` says why, or is empty when the JSON type is
// simply another.
bool ReadArgument(engine::ArgKind kind, const Json& v, engine::Value& out, std::string& error);

// ------------------------------------------------------------------ writing

// "/Level/Doors/Door1"
std::string PathOf(const engine::GameObject& object);

// How an event list is written: as content gives it ({"target", "op", "arg"}, read back by the
// loader), or one line per call ("/Hub:Probe.Add(1)") as a scenario shows and compares it.
enum class Calls { AsContent, AsLines };

OrderedJson WriteField(const engine::TypeDesc& desc, const void* address, Calls calls = Calls::AsContent);
// The authored fields of `type` at `owner`, as content gives them.
OrderedJson WriteFields(const engine::TypeInfo& type, const void* owner, Calls calls = Calls::AsContent);
OrderedJson WriteValue(const engine::Value& v);
// A written value as one line of text: floats with the fewest digits that read back the same.
std::string Show(const OrderedJson& v);
std::string ShowNumber(double d);

// ------------------------------------------------------------------ copying

// Copies the authored fields of `type` from one owner to another: working state starts afresh.
void CopyFields(const engine::TypeInfo& type, void* to, const void* from);

// The objects and components of an original and their copies.
struct CopyMap {
  std::map<const engine::GameObject*, engine::GameObject*> objects;
  std::map<const engine::Component*, engine::Component*> components;
};
// Points the references of the fields of `type` at `owner` that named something inside the
// original at its copy.
void RemapFields(const engine::TypeInfo& type, void* owner, const CopyMap& map);

}  // namespace runtime::codec
