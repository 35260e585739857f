/*
 * Turns indexed JSON sources into scenes, template objects and assets for a world, with one
 * Library holding the state that the public methods share. A build opens a Session, which starts a
 * fresh problem list at the outermost level, then reads the source and hands its text to the
 * loader functions. Each reported problem goes to the log and to the innermost list on a stack of
 * sinks, so pushes and pops of sinks must stay balanced. Templates and scenes count as failed when
 * the problem count rose while they loaded, even if the loader returned something.
 */
#include "runtime/content/content_library.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <new>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "runtime/content/content_path.h"
#include "runtime/content/library.h"

namespace runtime::content {

namespace fs = std::filesystem;
using detail::Library;
using detail::Session;
using detail::Source;

// Empty parts drop out together with their separators. A problem with no file, line, path or
// field, such as the one for an unknown scene, reads "(content): there is no scene 'Boss'".
std::string Problem::ToString() const {
  std::string out = file.empty() ? std::string("(content)") : file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": ";
  if (!objectPath.empty()) out += objectPath + ": ";
  if (!field.empty()) out += field + ": ";
  if (warning) out += "warning: ";
  out += message;
  return out;
}

namespace detail {

void Library::Report(Problem p) {
  if (p.warning) {
    engine::Log::Warning(p.ToString());
  } else {
    engine::Log::Error(p.ToString());
  }
  // The move comes last because the log text is built from `p`. Outer lists see the problem when
  // the owner of the innermost one copies it up, as Asset() does.
  if (!sinks.empty()) sinks.back()->push_back(std::move(p));
}

// Gives the whole text of a source, or reports why not and returns false. Sources added as text
// skip the folder check and the disk.
bool Library::Read(const Source& source, std::string& text) {
  if (source.fromText) {
    text = source.text;
    return true;
  }
  if (std::string why; !StaysInFolder(dir, source.path, why)) {
    Report({source.fileName, 0, "", "", why + "; not read"});
    return false;
  }
  std::ifstream in(source.path, std::ios::binary);
  if (!in) {
    Report({source.fileName, 0, "", "", "cannot open the file"});
    return false;
  }
  std::ostringstream buf;
  // Inserting nothing sets failbit on `buf`, not on `in`, so an empty file comes back as empty
  // text and is left to the loader.
  buf << in.rdbuf();
  if (in.bad()) {
    Report({source.fileName, 0, "", "", "cannot read the file"});
    return false;
  }
  text = std::move(buf).str();
  return true;
}

// Loads an asset once and keeps the outcome, failure included, in its slot. Null with `broken`
// false means the name is unknown; null with `broken` true means the asset exists but could not be
// used.
std::shared_ptr<engine::Asset> Library::Asset(const std::string& name, bool* broken) {
  if (broken) *broken = false;
  auto src = assets.find(name);
  if (src == assets.end()) return nullptr;
  AssetSlot& slot = assetSlots[name];
  if (slot.done) {
    if (broken) *broken = slot.asset == nullptr;
    return slot.asset;
  }
  // Reached when an asset is asked for during its own load. If A uses B and B uses A, this report
  // lands in B's list, so B fails; B's problems are then copied into A's list, and A fails too.
  if (slot.loading) {
    Report({src->second.fileName, 0, "", "", "asset '" + name + "' refers back to itself"});
    if (broken) *broken = true;
    return nullptr;
  }
  slot.loading = true;
  std::vector<Problem> own;
  // A separate list tells this asset's problems, and those of assets loaded on its behalf, from
  // what the caller had gathered before.
  sinks.push_back(&own);
  std::shared_ptr<engine::Asset> made;
  std::string text;
  try {
    // Exceptions stop here so that the sink is popped and the slot leaves its loading state; `own`
    // is a local, and its pointer must not stay on the stack.
    if (Read(src->second, text)) made = LoadAsset(*this, name, src->second.fileName, text);
  } catch (const std::bad_alloc&) {
    Report({src->second.fileName, 0, "", "", "out of memory while loading"});
  } catch (const std::exception& e) {
    Report({src->second.fileName, 0, "", "", std::string("internal error while loading: ") + e.what()});
  }
  sinks.pop_back();
  // std::map keeps `slot` in place while other assets load.
  slot.loading = false;
  slot.done = true;
  slot.asset = own.empty() ? made : nullptr;
  // Kept so that CheckAll() can list them again without another load.
  slot.problems = own;
  if (!sinks.empty()) sinks.back()->insert(sinks.back()->end(), own.begin(), own.end());
  if (broken) *broken = slot.asset == nullptr;
  return slot.asset;
}

// Builds the template's original in `world`. Failures are remembered by name, and a later request
// then returns null without reporting again.
engine::GameObject* Library::Template(const std::string& name, World& world) {
  auto src = templates.find(name);
  if (src == templates.end()) return nullptr;
  if (failedTemplates.count(name)) return nullptr;
  // The names under construction form a stack. If A places B and B places A, the second request
  // for A finds "A" there and reports the chain "A -> B -> A".
  if (std::find(templatesBuilding.begin(), templatesBuilding.end(), name) != templatesBuilding.end()) {
    std::string chain;
    for (const auto& t : templatesBuilding) chain += t + " -> ";
    Report({src->second.fileName, 0, "", "", "template '" + name + "' contains a copy of itself (" + chain + name + ")"});
    failedTemplates.insert(name);
    return nullptr;
  }
  templatesBuilding.push_back(name);
  size_t before = ProblemCount();
  engine::GameObject* root = nullptr;
  std::string text;
  try {
    if (Read(src->second, text)) root = LoadTemplate(*this, name, src->second.fileName, text, world);
  } catch (const std::bad_alloc&) {
    Report({src->second.fileName, 0, "", "", "out of memory while loading"});
  } catch (const std::exception& e) {
    Report({src->second.fileName, 0, "", "", std::string("internal error while loading: ") + e.what()});
  }
  templatesBuilding.pop_back();
  if (ProblemCount() != before || root == nullptr) {
    failedTemplates.insert(name);
    // The half-built original stays among the world's template objects, which never run.
    return nullptr;
  }
  return root;
}

// On failure, objects already built are left in `world`; the caller is the one to abandon the
// build.
bool Library::Scene(const std::string& name, World& world) {
  auto src = scenes.find(name);
  if (src == scenes.end()) {
    Report({"", 0, "", "", "there is no scene '" + name + "'"});
    return false;
  }
  size_t before = ProblemCount();
  bool ok = false;
  std::string text;
  try {
    if (Read(src->second, text)) ok = LoadScene(*this, src->second.fileName, text, world);
  } catch (const std::bad_alloc&) {
    Report({src->second.fileName, 0, "", "", "out of memory while loading"});
  } catch (const std::exception& e) {
    Report({src->second.fileName, 0, "", "", std::string("internal error while loading: ") + e.what()});
  }
  return ok && ProblemCount() == before;
}

// Sessions nest: a template placed by a scene comes back through BuildTemplate() at depth 2 and
// must add to the scene's list, not clear it. Starting at depth 1 also forgets failed templates,
// so changed text gets another try; CheckAll() has already done that itself.
Session::Session(Library& lib) : lib_(lib) {
  if (lib_.sessionDepth++ == 0) {
    lib_.last.clear();
    if (!lib_.checking) lib_.failedTemplates.clear();
    lib_.sinks.push_back(&lib_.last);
  }
}

Session::~Session() {
  // Pops whatever is on top, so sinks pushed during the session must be gone by now.
  if (--lib_.sessionDepth == 0) lib_.sinks.pop_back();
}

}  // namespace detail

namespace {

std::vector<std::string> Keys(const std::map<std::string, Source>& m) {
  std::vector<std::string> out;
  out.reserve(m.size());
  for (const auto& [name, src] : m) out.push_back(name);
  return out;
}

// Files of one kind: every NAME.json directly inside `folder`.
void Index(const fs::path& folder, std::map<std::string, Source>& out) {
  std::error_code ec;
  // A kind without a folder is no problem; it simply has no entries.
  if (!fs::is_directory(folder, ec)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
    Source s;
    s.path = entry.path();
    s.fileName = entry.path().string();
    // The stem becomes the name to load by: "scenes/GP.json" is found as "GP".
    out[entry.path().stem().string()] = std::move(s);
  }
}

}  // namespace

ContentLibrary::ContentLibrary() : impl_(std::make_unique<Library>()) {}
// Defined here because unique_ptr needs the complete Library to delete it, and the header only
// declares that type.
ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::Open(const fs::path& dir, std::vector<Problem>* problems) {
  Library& lib = *impl_;
  lib.dir = dir;
  lib.firstScene.clear();
  lib.hasGame = false;
  lib.scenes.clear();
  lib.templates.clear();
  lib.assets.clear();
  lib.assetSlots.clear();

  std::vector<Problem> found;
  // Problems of opening go to this local list, which leaves lastProblems() as it was.
  lib.sinks.push_back(&found);
  bool ok = true;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    lib.Report({dir.string(), 0, "", "", "there is no content folder here"});
    ok = false;
  } else {
    Index(dir / "scenes", lib.scenes);
    Index(dir / "templates", lib.templates);
    Index(dir / "assets", lib.assets);
    fs::path game = dir / "game.json";
    // Opening a folder without game.json succeeds; CheckAll() is what reports it as missing.
    if (fs::exists(game, ec)) {
      lib.hasGame = true;
      lib.game.path = game;
      lib.game.fileName = game.string();
      std::string text;
      try {
        ok = lib.Read(lib.game, text) && detail::LoadGame(lib, lib.game.fileName, text, &lib.firstScene);
      } catch (const std::exception& e) {
        lib.Report({lib.game.fileName, 0, "", "", std::string("internal error while loading: ") + e.what()});
        ok = false;
      }
    }
  }
  lib.sinks.pop_back();
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return ok;
}

const fs::path& ContentLibrary::dir() const { return impl_->dir; }
std::string ContentLibrary::firstScene() const { return impl_->firstScene; }

std::vector<Problem> ContentLibrary::CheckAll() {
  Library& lib = *impl_;
  World* previous = World::Current();
  lib.checking = true;
  lib.failedTemplates.clear();
  {
    Session session(lib);
    // Inside another session the checks are skipped, and the result is what that session has
    // gathered so far.
    if (lib.sessionDepth == 1) {
      if (!lib.hasGame) {
        lib.Report({(lib.dir / "game.json").string(), 0, "", "", "game.json is missing"});
      } else {
        std::string text;
        std::string first;
        // Reads into a local `first`, so checking does not change firstScene().
        if (lib.Read(lib.game, text) && detail::LoadGame(lib, lib.game.fileName, text, &first) &&
            !lib.scenes.count(first)) {
          lib.Report({lib.game.fileName, 0, "", "first_scene", "there is no scene '" + first + "'"});
        }
      }
      // Assets first, so that scenes using a broken one only add the reference's problem.
      for (const auto& name : Keys(lib.assets)) {
        detail::AssetSlot& slot = lib.assetSlots[name];
        // Asset() would return the kept outcome without a word, so the stored problems are added
        // to the list here.
        if (slot.done) {
          lib.sinks.back()->insert(lib.sinks.back()->end(), slot.problems.begin(), slot.problems.end());
        } else {
          lib.Asset(name, nullptr);
        }
      }
      World scratch;
      scratch.SetSceneSource(this);
      // Templates go before scenes: a broken one is in `failedTemplates` by then, and scenes
      // placing it do not repeat its problems.
      for (const auto& name : Keys(lib.templates)) lib.Template(name, scratch);
      for (const auto& name : Keys(lib.scenes)) {
        // Each scene gets a building pass of its own and is abandoned at once, whether or not it
        // loaded.
        scratch.BeginBuilding();
        lib.Scene(name, scratch);
        scratch.AbandonBuilding();
      }
    }
  }
  lib.checking = false;
  // Comes after the block, when `scratch` is destroyed, to make the caller's world current again.
  if (previous) previous->MakeCurrent();
  // Nested loads can report a problem twice (an asset's problems also reach the file using it).
  std::vector<Problem> unique;
  // Keeps the first of equal problems, in order. If asset A uses a broken B, loading A first
  // brings B's problem into the list, and B's own turn adds it again from its slot.
  for (auto& p : lib.last) {
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
  }
  lib.last = unique;
  return unique;
}

void ContentLibrary::AddSceneText(const std::string& name, std::string text, const std::string& fileName) {
  Source& s = impl_->scenes[name];
  // Replaces an entry of the same name, including one indexed from disk.
  s = Source{fileName.empty() ? "scenes/" + name + ".json" : fileName, {}, std::move(text), true};
}

void ContentLibrary::AddTemplateText(const std::string& name, std::string text, const std::string& fileName) {
  Source& s = impl_->templates[name];
  s = Source{fileName.empty() ? "templates/" + name + ".json" : fileName, {}, std::move(text), true};
}

void ContentLibrary::AddAssetText(const std::string& name, std::string text, const std::string& fileName) {
  Source& s = impl_->assets[name];
  s = Source{fileName.empty() ? "assets/" + name + ".json" : fileName, {}, std::move(text), true};
  auto slot = impl_->assetSlots.find(name);
  // Dropping the slot makes the next request load the new text. A slot that is loading must stay,
  // since Asset() still holds a reference to it.
  if (slot != impl_->assetSlots.end() && !slot->second.loading) impl_->assetSlots.erase(slot);
}

const std::vector<Problem>& ContentLibrary::lastProblems() const { return impl_->last; }
bool ContentLibrary::HasTemplate(const std::string& name) const { return impl_->templates.count(name) != 0; }
bool ContentLibrary::HasAsset(const std::string& name) const { return impl_->assets.count(name) != 0; }
std::vector<std::string> ContentLibrary::TemplateNames() const { return Keys(impl_->templates); }
std::vector<std::string> ContentLibrary::AssetNames() const { return Keys(impl_->assets); }
bool ContentLibrary::HasScene(const std::string& name) const { return impl_->scenes.count(name) != 0; }
std::vector<std::string> ContentLibrary::SceneNames() const { return Keys(impl_->scenes); }

namespace {
// Templates placed in a file are built through the world, which asks its source: this library.
class SourceScope {
 public:
  SourceScope(World& world, SceneSource* source) : world_(world), previous_(world.sceneSource()) {
    world_.SetSceneSource(source);
  }
  // Restoring in the destructor covers an exception as well as a normal return.
  ~SourceScope() { world_.SetSceneSource(previous_); }
  SourceScope(const SourceScope&) = delete;
  SourceScope& operator=(const SourceScope&) = delete;

 private:
  World& world_;
  SceneSource* previous_;
};
}  // namespace

bool ContentLibrary::BuildScene(const std::string& name, World& world) {
  Session session(*impl_);
  SourceScope scope(world, this);
  // Building needs the world's building mode; a caller that did not ask for it gets the scene
  // added to what is running.
  bool own = !world.building();
  if (own) world.BeginBuilding();
  bool ok = impl_->Scene(name, world);
  // A caller that began the building itself must also finish or abandon it, going by the returned
  // value.
  if (own) {
    if (ok) {
      world.FinishBuilding();
    } else {
      world.AbandonBuilding();
    }
  }
  return ok;
}

engine::GameObject* ContentLibrary::BuildTemplate(const std::string& name, World& world) {
  Session session(*impl_);
  SourceScope scope(world, this);
  return impl_->Template(name, world);
}

std::shared_ptr<engine::Asset> ContentLibrary::FindAsset(const std::string& name) {
  Library& lib = *impl_;
  // Asked for by the game at run time: problems are logged, the last build's list stays.
  std::vector<Problem> loose;
  // With a sink in place the request is part of a build or check, and the asset's problems belong
  // in that list.
  bool outside = lib.sinks.empty();
  if (outside) lib.sinks.push_back(&loose);
  auto asset = lib.Asset(name, nullptr);
  if (outside) lib.sinks.pop_back();
  return asset;
}

}  // namespace runtime::content
