// How a content file's problems are reported, and the names offered when one is misspelt.
#include <algorithm>

#include "runtime/content/activation_loops.h"
#include "runtime/content/file_loader.h"
#include "runtime/core/value_codec.h"

namespace runtime::content::detail {

using codec::Expected;
using codec::Suggest;

std::vector<std::string> TypeNames(TypeInfo::Kind kind) {
  std::vector<std::string> out;
  for (const TypeInfo* t : TypeRegistry::Get().All()) {
    if (t->kind == kind) out.push_back(t->name);
  }
  return out;
}


// Walks from the type up through its bases, so its own operations come before inherited ones.
std::vector<std::string> OperationNames(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const TypeInfo* b = &t; b; b = b->base) {
    for (const auto& op : b->operations) out.push_back(op.name);
  }
  return out;
}

// The pointer leads into `object` itself and lasts no longer than it does. Null means the key is
// absent; a key whose value is JSON null still gives a pointer.
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}


// A name of an object: text without the path separators.
bool CheckName(const json& v, std::string& name, std::string& error) {
  if (!v.is_string()) {
    error = Expected("a name", v);
    return false;
  }
  name = v.get<std::string>();
  if (name.empty()) {
    error = "the name is empty";
    return false;
  }
  if (name.find_first_of("/:") != std::string::npos) {
    error = "the name '" + name + "' contains '/' or ':', which separate paths";
    return false;
  }
  return true;
}

bool FileLoader::ReportParse() {
  if (!doc_.error.empty()) {
    ++reported_;
    lib_.Report({file_, doc_.errorLine, "", "", doc_.error});
    return false;
  }
  // Repeated keys count as problems but do not end the load, so later problems in the file are
  // reported as well. Their lines come from the parser, hence the direct report instead of one
  // through a node.
  for (const auto& [line, key] : doc_.duplicateKeys) {
    ++reported_;
    lib_.Report({file_, line, "", "", "the key '" + key + "' appears twice in one object"});
  }
  return true;
}

void FileLoader::CheckKeys(const json& object, const std::vector<std::string>& allowed,
                           const std::string& objectPath, const std::string& field, const std::string& what) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    // `what` is joined straight after the closing quote, so it has to bring its own leading space.
    Report(&it.value(), objectPath, field, "unknown key '" + it.key() + "'" + what + Suggest(it.key(), allowed));
  }
}

// Needs the event lists' targets, so it has to run after Resolve().
void FileLoader::WarnActivationLoops() {
  for (const ActivationLoop& loop : FindActivationLoops(roots)) {
    auto line = objectLines_.find(loop.object);
    // Goes to the library directly, which leaves `reported_` unchanged: a warning must not count
    // as a failure of the file. An object without a recorded line gets 0, and the message then
    // shows no line.
    lib_.Report({file_, line == objectLines_.end() ? 0 : line->second, codec::PathOf(*loop.object), loop.field,
                 std::string(loop.active ? "shows '" : "hides '") + codec::PathOf(*loop.target) +
                     "', and the enable and disable events this sets off switch it back again without end; the "
                     "game makes such a change after the events that asked for it and ignores the change back",
                 true});
  }
}

}  // namespace runtime::content::detail
