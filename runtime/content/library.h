// The content library's state, shared by its index (content_library.cpp) and the JSON loader
// (loader.cpp). Private to runtime/content.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/content/content_library.h"

namespace runtime::content::detail {

// One file of content: on disk, or text handed in by a test or the fuzzer.
struct Source {
  std::string fileName;  // used in messages
  std::filesystem::path path;
  std::string text;
  bool fromText = false;
};

struct AssetSlot {
  std::shared_ptr<engine::Asset> asset;
  bool done = false;
  bool loading = false;  // to catch assets that refer back to themselves
  std::vector<Problem> problems;
};

struct Library {
  std::filesystem::path dir;
  std::string firstScene;
  Source game;
  bool hasGame = false;
  std::map<std::string, Source> scenes, templates, assets;
  std::map<std::string, AssetSlot> assetSlots;

  std::vector<Problem> last;
  // Where problems go: the innermost open list (a scene's, an asset's while it loads).
  std::vector<std::vector<Problem>*> sinks;
  int sessionDepth = 0;
  bool checking = false;
  std::vector<std::string> templatesBuilding;
  // Templates that failed in this session: placed again, they are not rebuilt or re-reported.
  std::set<std::string> failedTemplates;

  // Logs the problem and keeps it in the innermost list.
  void Report(Problem p);
  // Errors only: warnings do not stop a scene.
  size_t ProblemCount() const {
    if (sinks.empty()) return 0;
    return static_cast<size_t>(std::count_if(sinks.back()->begin(), sinks.back()->end(), [](const Problem& p) { return !p.warning; }));
  }
  // Reads the file's text; a problem when it cannot be read.
  bool Read(const Source& source, std::string& text);
  // The asset of that name, loading it once. `broken` tells an unknown name from a broken file.
  std::shared_ptr<engine::Asset> Asset(const std::string& name, bool* broken);
  engine::GameObject* Template(const std::string& name, World& world);
  bool Scene(const std::string& name, World& world);
};

// An open call into the library; the outermost one starts a fresh problem list.
class Session {
 public:
  explicit Session(Library& lib);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  Library& lib_;
};

// loader.cpp: each parses the text and reports every problem through lib.Report.
bool LoadScene(Library& lib, const std::string& file, const std::string& text, World& world);
engine::GameObject* LoadTemplate(Library& lib, const std::string& name, const std::string& file,
                                 const std::string& text, World& world);
std::shared_ptr<engine::Asset> LoadAsset(Library& lib, const std::string& name, const std::string& file,
                                         const std::string& text);
// game.json; false when broken.
bool LoadGame(Library& lib, const std::string& file, const std::string& text, std::string* firstScene);

}  // namespace runtime::content::detail
