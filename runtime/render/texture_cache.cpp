/*
 * Turns texture names into GL textures, each made on first request and kept until the cache is
 * destroyed. Of looks in its map, then among the procedural pictures, then in the content folder.
 * The outcome is stored even when it is a failure, so a bad name is neither tried nor warned about
 * again, and the white texture takes its place.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/texture_cache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "runtime/render/mesh_cache.h"
#include "runtime/render/textures.h"

namespace runtime::render {
namespace {

GLuint UploadTexture(const Image& image) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // OpenGL's first row is the bottom one: v grows upwards, as the meshes' coordinates do.
  std::vector<std::uint8_t> rows(image.rgba.size());
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // Row 0 of the picture, its top, ends up as the last row uploaded.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.begin() + static_cast<long>((image.height - 1 - y) * stride), stride,
                rows.begin() + static_cast<long>(y * stride));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // This filter reads the mipmaps generated above; without them the texture would be incomplete
  // and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

}  // namespace

TextureCache::TextureCache() {
  white_ = UploadTexture({1, 1, {255, 255, 255, 255}});
  particle_ = UploadTexture(ProceduralTexture("particle"));
}

TextureCache::~TextureCache() {
  for (auto& [k, t] : textures_)
    if (t) glDeleteTextures(1, &t);
  if (white_) glDeleteTextures(1, &white_);
  if (particle_) glDeleteTextures(1, &particle_);
}

unsigned TextureCache::Of(const engine::MeshRenderer* look, const std::filesystem::path& contentFolder) {
  namespace Log = engine::Log;
  if (!look || look->drawnTexture().empty()) return white_;
  const std::string& name = look->drawnTexture();
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second ? it->second : white_;
  // Our own names come first, so an image file with the same name is not looked for.
  Image image = ProceduralTexture(name);
  std::string why;
  if (image.empty()) {
    if (contentFolder.empty()) {
      why = "not a texture of ours and there is no content folder to look in";
    } else if (std::filesystem::path file = FileInFolder(contentFolder, name, why); !file.empty()) {
      image = LoadImageFile(file, why);
    }
  }
  GLuint t = image.empty() ? 0 : UploadTexture(image);
  if (!t)
    Log::Warning(Log::Str(PathOf(look->gameObject()), ": MeshRenderer.texture: '", name, "' ", why,
                          "; drawn in its plain colour"));
  // A failure is stored as 0 and not as white_, which the destructor would otherwise delete more
  // than once.
  textures_.emplace(name, t);
  return t ? t : white_;
}

}  // namespace runtime::render
