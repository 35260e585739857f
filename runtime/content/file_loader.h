// One content file being read: the loader's state while it builds objects, reads their values
// and resolves their references, and the diagnostics it reports. Private to runtime/content.
//
//   json_document.cpp  the JSON text with the line of every value
//   diagnostics.cpp    problems, with file, line, object path and field; names to suggest
//   field_reader.cpp   values, through the value codec
//   object_builder.cpp objects, copies of templates and components
//   references.cpp     paths, references and event lists, resolved once every object exists
//   loader.cpp         scene, template, asset and game files
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/registry.h"
#include "runtime/content/json_document.h"
#include "runtime/content/library.h"

namespace runtime::content::detail {

using engine::Component;
using engine::FieldInfo;
using engine::GameObject;
using engine::Transform;
using engine::TypeDesc;
using engine::TypeInfo;
using engine::TypeRegistry;
using engine::ValueKind;

std::vector<std::string> TypeNames(TypeInfo::Kind kind);
std::vector<std::string> OperationNames(const TypeInfo& t);
const json* Member(const json& object, const char* key);
// A name of an object: text without the path separators.
bool CheckName(const json& v, std::string& name, std::string& error);

enum class FileKind { Scene, Template, Asset };

// A reference, resolved once every object of the file exists.
struct Deferred {
  const TypeDesc* desc;
  void* address;
  const json* node;
  std::string objectPath;
  std::string field;
};

extern const std::vector<std::string> kObjectKeys;
extern const std::vector<std::string> kPlacementKeys;

class FileLoader {
 public:
  FileLoader(Library& lib, std::string file, Document& doc, World* world, FileKind kind, std::string name)
      : lib_(lib), file_(std::move(file)), doc_(doc), world_(world), kind_(kind), name_(std::move(name)) {}

  int reported() const { return reported_; }

  void Report(const json* node, const std::string& objectPath, const std::string& field, std::string message) {
    ++reported_;
    lib_.Report({file_, doc_.Line(node), objectPath, field, std::move(message)});
  }

  // The parse itself: false when the text is not JSON.
  bool ReportParse();
  // Reports each key of `object` that is not among `allowed`; `what` follows the key's name.
  void CheckKeys(const json& object, const std::vector<std::string>& allowed, const std::string& objectPath,
                 const std::string& field, const std::string& what);

  GameObject* BuildObject(const json& j, Transform* parent, const std::string& parentPath, size_t index, bool isRoot);
  void Resolve();
  // For the checker: warns (the scene still loads) about enable and disable lists that would
  // switch an object on and off without end.
  void WarnActivationLoops();

  std::vector<GameObject*> roots;

  void ReadFields(const TypeInfo& type, void* owner, const json& fields, const std::string& objectPath,
                  const std::string& label);

  // For the value reader: references wait until every object exists; names of templates and
  // assets are looked up in the library.
  bool TakesReferences() const { return kind_ != FileKind::Asset; }
  void Defer(Deferred d) { deferred_.push_back(std::move(d)); }
  std::string TemplateProblem(const std::string& name) const;
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name, const json& node, const std::string& objectPath,
                                           const std::string& field);

 private:
  GameObject* BuildPlacement(const json& j, const json& templateNode, Transform* parent, const std::string& parentPath,
                             const std::string& fallback, bool isRoot);
  void ApplyObjectKey(GameObject* o, const std::string& key, const json& v, const std::string& path);
  void BuildComponent(GameObject& o, const json& j, const std::string& path);
  void ApplyOverrides(GameObject* copy, const json& comps, const std::string& path);

  GameObject* FindPath(const std::string& text, std::string& error);
  const std::vector<GameObject*>& Named(GameObject* parent, std::string_view name, std::vector<GameObject*>& scratch);
  void ResolveObject(const Deferred& d);
  void ResolveComponent(const Deferred& d);
  void ResolveEvents(const Deferred& d);
  bool ReadArgument(engine::ArgKind kind, const json* arg, const std::string& operation, engine::Value& out,
                    const std::string& path, const std::string& field, const json& call);

  Library& lib_;
  std::string file_;
  Document& doc_;
  World* world_;
  FileKind kind_;
  std::string name_;  // of the template or asset
  int reported_ = 0;
  std::vector<Deferred> deferred_;
  std::unordered_map<const GameObject*, int> objectLines_;
  // For parents with many children: name -> children, made on first use.
  std::unordered_map<const GameObject*, std::unordered_map<std::string_view, std::vector<GameObject*>>> named_;
};

}  // namespace runtime::content::detail
