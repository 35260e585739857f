// The textures on the GPU by name, made on first use: ours (made by code) or image files under
// the content folder. A name that cannot be made warns once and draws the plain colour.
// Needs the OpenGL context current.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {
class MeshRenderer;
}

namespace runtime::render {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // One white texel: what a plain colour is drawn with.
  unsigned white() const { return white_; }
  // A soft round dot: what particles are drawn with.
  unsigned particle() const { return particle_; }
  // The texture `look` names; white for none or one that cannot be made.
  unsigned Of(const engine::MeshRenderer* look, const std::filesystem::path& contentFolder);

 private:
  unsigned white_ = 0, particle_ = 0;
  std::unordered_map<std::string, unsigned> textures_;  // 0: could not be made
};

}  // namespace runtime::render
