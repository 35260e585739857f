// Reads scene, template and asset files into the world, checking every value against the type
// registry. Every problem is reported (the load goes on after one) with the file, the line, the
// object path and the field.
#include "runtime/content/file_loader.h"
#include "runtime/core/value_codec.h"

namespace runtime::content::detail {

using codec::Expected;
using codec::Suggest;

// Four loaders share one course: parse the text, give up if that failed or the root is not an
// object, check the contents, and succeed only if reported() is zero at the end. Scene and
// template loads first build the whole object tree and fill f.roots, and only then call Resolve,
// because reference paths are searched from those roots. Asset and game files hold no objects, so
// their FileLoader gets no world.
bool LoadScene(Library& lib, const std::string& file, const std::string& text, World& world) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, &world, FileKind::Scene, "");
  if (!f.ReportParse()) return false;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("a scene {\"objects\": [...]}", root));
    return false;
  }
  f.CheckKeys(root, {"objects"}, "", "", " of a scene");
  const json* objects = Member(root, "objects");
  if (!objects) {
    f.Report(&root, "", "", "a scene needs \"objects\": [...]");
  } else if (!objects->is_array()) {
    f.Report(objects, "", "objects", Expected("a list of objects", *objects));
  } else {
    for (size_t i = 0; i < objects->size(); ++i) {
      // BuildObject gives null for an entry it could not make. Keeping nulls out of roots matters
      // because path lookup reads the name of each root.
      if (GameObject* o = f.BuildObject((*objects)[i], nullptr, "", i, true)) f.roots.push_back(o);
    }
  }
  // This must follow the loop: a path may name a later root, and the name index made for a long
  // list of roots is filled once and would miss any added afterwards.
  f.Resolve();
  if (lib.checking) f.WarnActivationLoops();
  return f.reported() == 0;
}

// The template's name goes to FileLoader as well, so that a root object without a "name" can take
// it. A root that was built is still not returned if anything in the file was reported.
GameObject* LoadTemplate(Library& lib, const std::string& name, const std::string& file, const std::string& text,
                         World& world) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, &world, FileKind::Template, name);
  if (!f.ReportParse()) return nullptr;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("a template: one object {\"name\": ...}", root));
    return nullptr;
  }
  GameObject* o = f.BuildObject(root, nullptr, "", 0, true);
  if (o) f.roots.push_back(o);
  f.Resolve();
  if (lib.checking) f.WarnActivationLoops();
  return f.reported() == 0 ? o : nullptr;
}

std::shared_ptr<engine::Asset> LoadAsset(Library& lib, const std::string& name, const std::string& file,
                                         const std::string& text) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, nullptr, FileKind::Asset, name);
  if (!f.ReportParse()) return nullptr;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("an asset {\"type\": ..., \"fields\": {...}}", root));
    return nullptr;
  }
  f.CheckKeys(root, {"type", "fields"}, "", "", " of an asset");
  const json* typeNode = Member(root, "type");
  if (!typeNode) {
    f.Report(&root, "", "", "an asset needs a \"type\"");
    return nullptr;
  }
  if (!typeNode->is_string()) {
    f.Report(typeNode, "", "type", Expected("a type name", *typeNode));
    return nullptr;
  }
  const std::string& typeName = typeNode->get_ref<const std::string&>();
  const TypeInfo* info = TypeRegistry::Get().Find(typeName);
  // A registered type of the wrong kind and one without a factory get the same message; only a
  // name the registry does not know gets a spelling suggestion.
  if (!info || info->kind != TypeInfo::Kind::Asset || !info->makeAsset) {
    f.Report(typeNode, "", "",
             (info ? "'" + typeName + "' is not an asset type"
                   : "unknown type '" + typeName + "'" + Suggest(typeName, TypeNames(TypeInfo::Kind::Asset))));
    return nullptr;
  }
  std::shared_ptr<engine::Asset> asset = info->makeAsset();
  asset->SetAssetName(name);
  if (const json* fields = Member(root, "fields")) {
    f.ReadFields(*info, static_cast<void*>(asset.get()), *fields, "", typeName);
  }
  // One bad field is enough to withhold the whole asset.
  return f.reported() == 0 ? asset : nullptr;
}

// `firstScene` may be null, in which case the file is only checked. It is written as soon as its
// own value is good, so it can be set even when another key makes the result false.
bool LoadGame(Library& lib, const std::string& file, const std::string& text, std::string* firstScene) {
  auto doc = Parse(text);
  FileLoader f(lib, file, *doc, nullptr, FileKind::Asset, "game");
  if (!f.ReportParse()) return false;
  const json& root = doc->root;
  if (!root.is_object()) {
    f.Report(&root, "", "", Expected("{\"first_scene\": \"NAME\"}", root));
    return false;
  }
  // "config" holds the game's settings (advert ids, store addresses), read by the platform layer.
  f.CheckKeys(root, {"first_scene", "config"}, "", "", "");
  const json* first = Member(root, "first_scene");
  if (!first) {
    f.Report(&root, "", "", "game.json needs \"first_scene\"");
  } else if (!first->is_string() || first->get_ref<const std::string&>().empty()) {
    f.Report(first, "", "first_scene", Expected("a scene name", *first));
  } else if (firstScene) {
    *firstScene = first->get<std::string>();
  }
  return f.reported() == 0;
}

}  // namespace runtime::content::detail
