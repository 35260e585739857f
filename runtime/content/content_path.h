// Files named by content (textures, sprites, clips) and the content files themselves are read only
// from inside the content folder: no absolute names, no "..", no symbolic link that leads out.
#pragma once

#include <filesystem>
#include <string>

namespace runtime::content {

// The file `name` stands for inside `folder`, or empty with `why` set when the name is absolute,
// climbs out of the folder or leads out of it through a symbolic link.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name, std::string& why);

// False, with `why` set, when `file` (named inside `folder`) leads out of it through a symbolic
// link. A file that does not exist stays inside.
bool StaysInFolder(const std::filesystem::path& folder, const std::filesystem::path& file, std::string& why);

}  // namespace runtime::content
