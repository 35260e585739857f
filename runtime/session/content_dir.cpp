/*
 * Locates the content folder and reports what is wrong with its advert settings. The search starts
 * at the running executable and accepts a folder only if it holds game.json; a given override and
 * the final source-tree fallback are returned untested. The advert check parses the file into a
 * throwaway config and keeps just the problems.
 */
#include "runtime/session/content_dir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "runtime/ads/local_ads.h"
#include "runtime/content/content_path.h"

#ifndef OUTBREAK_SOURCE_DIR
#define OUTBREAK_SOURCE_DIR ""
#endif

namespace runtime::session {

namespace fs = std::filesystem;

namespace {

bool IsContentDir(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "game.json", ec);
}

}  // namespace

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path FindContentDir(const fs::path& override) {
  if (!override.empty()) return override;
  fs::path exe = ExecutablePath();
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    if (IsContentDir(dir / "content")) return dir / "content";
    for (fs::path d = dir; !d.empty(); d = d.parent_path()) {
      if (IsContentDir(d / "content")) return d / "content";
      // The parent of "/" is "/" itself, so without this the walk would never end.
      if (d == d.root_path()) break;
    }
  }
  return fs::path(OUTBREAK_SOURCE_DIR) / "content";
}

std::vector<content::Problem> CheckAdsConfig(const fs::path& contentDir) {
  const fs::path file = contentDir / "ads.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  std::string why;
  // Tested before opening, so a file that leads outside the content folder is reported and not
  // read.
  if (!content::StaysInFolder(contentDir, file, why)) return {{file.string(), 0, "", "", why + "; not read"}};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return {{file.string(), 0, "", "", "cannot read the file"}};
  ads::AdConfig config;
  std::vector<std::string> problems;
  ads::ReadConfig(text.str(), config, problems);
  std::vector<content::Problem> out;
  for (auto& p : problems) out.push_back({file.string(), 0, "", "", std::move(p)});
  return out;
}

}  // namespace runtime::session
