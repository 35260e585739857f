// Content as data: scenes, templates and assets in JSON, checked against the type registry.
//
//   content/game.json           {"first_scene": "Splash"}
//   content/scenes/NAME.json    a scene: {"objects": [ object, ... ]}
//   content/templates/NAME.json a template: one object (with children), copied at run time
//   content/assets/NAME.json    an asset: {"type": "GameSettings", "fields": {...}}
//
// Every problem names the file, the line where known, the object path and the field.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset.h"
#include "runtime/core/world.h"

namespace runtime::content {

namespace detail {
struct Library;
}

struct Problem {
  std::string file;        // as given to the library, e.g. "content/scenes/GP.json"
  int line = 0;            // 0 when unknown
  std::string objectPath;  // "/Level/Doors/Door1", empty for file-level problems
  std::string field;       // "DoorLocked.openSpeed", empty when not about a field
  std::string message;
  // A warning does not stop the scene: content that works but is likely a mistake.
  bool warning = false;
  // "content/scenes/GP.json:12: /Level/Doors/Door1: DoorLocked.openSpeed: expected a number, found a string"
  // (a warning's message begins with "warning: ")
  std::string ToString() const;
  bool operator==(const Problem&) const = default;
};

class ContentLibrary : public SceneSource {
 public:
  ContentLibrary();
  ~ContentLibrary() override;

  // Indexes the folder (scenes, templates, assets, game.json). False when the folder is
  // missing or game.json is broken; problems go to `problems` (and the log).
  bool Open(const std::filesystem::path& dir, std::vector<Problem>* problems = nullptr);
  const std::filesystem::path& dir() const;
  std::string firstScene() const;

  // Checks every file; builds each scene and template into a scratch world and drops it.
  std::vector<Problem> CheckAll();

  // Adds a scene from text, for tests and the fuzzer: the name it is loaded by, and a file
  // name used in messages.
  void AddSceneText(const std::string& name, std::string text, const std::string& fileName = "");
  void AddTemplateText(const std::string& name, std::string text, const std::string& fileName = "");
  void AddAssetText(const std::string& name, std::string text, const std::string& fileName = "");
  // Problems of the last BuildScene / BuildTemplate / CheckAll call (a template or asset built
  // along the way adds its problems to the scene's).
  const std::vector<Problem>& lastProblems() const;
  bool HasTemplate(const std::string& name) const;
  bool HasAsset(const std::string& name) const;
  std::vector<std::string> TemplateNames() const;
  std::vector<std::string> AssetNames() const;

  // SceneSource
  bool HasScene(const std::string& name) const override;
  std::vector<std::string> SceneNames() const override;
  bool BuildScene(const std::string& name, World& world) override;
  engine::GameObject* BuildTemplate(const std::string& name, World& world) override;
  // Loads the asset the first time it is asked for and keeps it; none when unknown or broken.
  std::shared_ptr<engine::Asset> FindAsset(const std::string& name) override;

 private:
  std::unique_ptr<detail::Library> impl_;
};

}  // namespace runtime::content
