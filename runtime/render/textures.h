// Pictures for the 3D pass: textures made by our own code, chosen by name, and image files
// under the content folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace runtime::render {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  bool empty() const { return rgba.empty(); }
};

// "bricks", "concrete", "asphalt", "wood", "metal", "grass", "tiles", "crate", "blood",
// "checker": each repeats seamlessly; "blood" is a see-through splat. Decals, see-through round
// their mark: 2x2 sheets of bullet holes "holes_concrete", "holes_brick", "holes_metal",
// "holes_wood", "holes_flesh" (chips, dents, splinters, blood), the explosion's "scorch"; and
// "particle", the soft white dot particles are drawn with. Empty when unknown.
Image ProceduralTexture(const std::string& name);
bool IsProceduralTexture(const std::string& name);

// The file `name` stands for inside `folder`, or empty with `why` set when the name is absolute
// or leads out of the folder ("..", a symbolic link).
std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name, std::string& why);

// A PNG or JPG as RGBA; empty with `why` set when it cannot be read.
Image LoadImageFile(const std::filesystem::path& file, std::string& why);

}  // namespace runtime::render
