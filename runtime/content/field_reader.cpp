// The values of a file's fields, read through the value codec: references wait in the loader
// until every object of the file exists; templates and assets are looked up in the library.
#include "runtime/content/file_loader.h"
#include "runtime/core/value_codec.h"

namespace runtime::content::detail {

namespace {

template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> names;
  for (const auto& [n, s] : map) names.push_back(n);
  return names;
}

// Reads the fields of one object's component (or of an asset) for the loader.
class FieldReader final : public codec::Reader {
 public:
  FieldReader(FileLoader& loader, const std::string& objectPath) : loader_(loader), objectPath_(objectPath) {}

  void Report(const json& node, const std::string& field, std::string message) override {
    loader_.Report(&node, objectPath_, field, std::move(message));
  }
  bool Reference(const TypeDesc& desc, void* address, const json& node, const std::string& field) override {
    if (!loader_.TakesReferences()) return false;
    loader_.Defer({&desc, address, &node, objectPath_, field});
    return true;
  }
  std::string TemplateProblem(const std::string& name) override { return loader_.TemplateProblem(name); }
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name, const json& node, const std::string& field) override {
    return loader_.FindAsset(name, node, objectPath_, field);
  }

 private:
  FileLoader& loader_;
  const std::string& objectPath_;
};

}  // namespace

std::vector<std::string> TemplateNames(const Library& lib) { return KeysOf(lib.templates); }

void FileLoader::ReadFields(const TypeInfo& type, void* owner, const json& fields, const std::string& objectPath,
                            const std::string& label) {
  FieldReader reader(*this, objectPath);
  codec::ReadFields(type, owner, fields, label, reader);
}

std::string FileLoader::TemplateProblem(const std::string& name) const {
  if (lib_.templates.count(name)) return {};
  return "unknown template '" + name + "'" + codec::Suggest(name, TemplateNames(lib_));
}

std::shared_ptr<engine::Asset> FileLoader::FindAsset(const std::string& name, const json& node,
                                                     const std::string& objectPath, const std::string& field) {
  if (!lib_.assets.count(name)) {
    Report(&node, objectPath, field, "unknown asset '" + name + "'" + codec::Suggest(name, KeysOf(lib_.assets)));
    return nullptr;
  }
  std::shared_ptr<engine::Asset> asset = lib_.Asset(name, nullptr);
  if (!asset) Report(&node, objectPath, field, "asset '" + name + "' has problems (reported for its file)");
  return asset;
}

}  // namespace runtime::content::detail
