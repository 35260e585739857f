/*
 * Turns names used by content into paths and refuses those that lead out of the content folder,
 * first by the parts of the name, then by resolving links on disk.
 */
#include "runtime/content/content_path.h"

#include <system_error>

namespace runtime::content {

namespace fs = std::filesystem;

fs::path FileInFolder(const fs::path& folder, const std::string& name, std::string& why) {
  fs::path relative(name);
  if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
    why = "an absolute path; give one inside the content folder";
    return {};
  }
  // Whole parts are compared, so "a..b.png" passes while "art/../a.png" is refused even though it
  // would end up inside.
  for (const auto& part : relative) {
    if (part == "..") {
      why = "'..' leaves the content folder";
      return {};
    }
  }
  fs::path file = folder / relative;
  return StaysInFolder(folder, file, why) ? file : fs::path();
}

bool StaysInFolder(const fs::path& folder, const fs::path& file, std::string& why) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return true;  // nothing to resolve against; opening the file will tell
  const fs::path target = fs::weakly_canonical(file, ec);
  if (ec) return true;
  // With root /c, /c/art/a.png becomes art/a.png, while /d/a.png becomes ../d/a.png and is
  // refused.
  const fs::path inside = target.lexically_relative(root);
  if (!inside.empty() && *inside.begin() != "..") return true;
  why = "a symbolic link to " + target.string() + ", outside the content folder";
  return false;
}

}  // namespace runtime::content
