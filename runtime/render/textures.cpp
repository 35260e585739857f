// Procedural textures from seamless value noise, and image files through stb_image.
#include "runtime/render/textures.h"

#include "runtime/content/content_path.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace runtime::render {
namespace {

struct Rgba {
  float r, g, b, a = 1.f;
};

Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Rgba Scale(Rgba c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

float Hash(int x, int y, int seed) {
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
               static_cast<unsigned>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

// Value noise in 0..1 that repeats every `period` cells over the texture (u, v in 0..1).
float Noise(float u, float v, int period, int seed) {
  float x = u * period, y = v * period;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
  auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * fx;
  float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * fx;
  return a + (b - a) * fy;
}

// A few octaves of noise, 0..1.
float Fractal(float u, float v, int period, int seed, int octaves = 4) {
  float sum = 0, weight = 0, w = 1;
  for (int o = 0; o < octaves; ++o, w *= 0.5f, period *= 2) {
    sum += Noise(u, v, period, seed + o) * w;
    weight += w;
  }
  return sum / weight;
}

// Distance (in 0..0.5 of a cell) to the nearest edge of a grid of `cols` x `rows` cells.
float EdgeDistance(float u, float v, int cols, int rows) {
  float x = u * cols, y = v * rows;
  float dx = std::min(x - std::floor(x), std::ceil(x) - x) / cols;
  float dy = std::min(y - std::floor(y), std::ceil(y) - y) / rows;
  return std::min(dx, dy);
}

Rgba Bricks(float u, float v) {
  const int rows = 8, cols = 4;
  int row = static_cast<int>(v * rows);
  float shifted = u + (row % 2 ? 0.5f / cols : 0.f);
  shifted -= std::floor(shifted);
  int col = static_cast<int>(shifted * cols);
  float mortar = EdgeDistance(shifted, v, cols, rows);
  Rgba brick = Mix({0.62f, 0.26f, 0.18f}, {0.75f, 0.38f, 0.26f}, Hash(col, row, 7));
  brick = Scale(brick, 0.85f + 0.3f * Fractal(u, v, 8, 3));
  return mortar < 0.008f ? Rgba{0.78f, 0.76f, 0.72f} : brick;
}

Rgba Concrete(float u, float v) {
  float n = Fractal(u, v, 4, 11);
  float speck = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 5) > 0.97f ? -0.12f : 0.f;
  return Scale({0.72f, 0.71f, 0.68f}, 0.8f + 0.35f * n + speck);
}

Rgba Asphalt(float u, float v) {
  float n = Fractal(u, v, 8, 21, 3);
  float grain = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 9);
  return Scale({0.33f, 0.33f, 0.35f}, 0.75f + 0.3f * n + 0.25f * (grain - 0.5f));
}

Rgba Wood(float u, float v) {
  const int planks = 4;
  int plank = static_cast<int>(v * planks);
  float grain = std::sin((v * planks * 9 + Fractal(u, v, 4, 30 + plank) * 6) * 3.14159f);
  Rgba c = Mix({0.52f, 0.34f, 0.18f}, {0.68f, 0.48f, 0.28f}, 0.5f + 0.5f * grain);
  c = Scale(c, 0.85f + 0.25f * Hash(plank, 0, 31));
  return EdgeDistance(0.5f, v, 1, planks) < 0.006f ? Rgba{0.25f, 0.16f, 0.08f} : c;
}

Rgba Metal(float u, float v) {
  // Brushed along u, in plates with rivets at their corners.
  float brushed = Noise(u * 0.1f, v, 64, 41) * 0.6f + Noise(u, v, 16, 42) * 0.4f;
  Rgba c = Scale({0.66f, 0.68f, 0.72f}, 0.85f + 0.25f * brushed);
  float x = u * 2 - std::floor(u * 2), y = v * 2 - std::floor(v * 2);
  float edge = EdgeDistance(u, v, 2, 2);
  for (float cx : {0.08f, 0.92f})
    for (float cy : {0.08f, 0.92f})
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 0.0012f) return {0.85f, 0.86f, 0.88f};
  return edge < 0.005f ? Rgba{0.35f, 0.36f, 0.38f} : c;
}

Rgba Grass(float u, float v) {
  float n = Fractal(u, v, 4, 51);
  float blade = Hash(static_cast<int>(u * 256), static_cast<int>(v * 128), 52);
  return Mix({0.22f, 0.42f, 0.14f}, {0.42f, 0.62f, 0.22f}, std::clamp(0.6f * n + 0.4f * blade, 0.f, 1.f));
}

Rgba Tiles(float u, float v) {
  const int n = 4;
  int tile = static_cast<int>(u * n) + 7 * static_cast<int>(v * n);
  Rgba c = Scale({0.86f, 0.87f, 0.85f}, 0.92f + 0.1f * Hash(tile, 1, 61) + 0.06f * Fractal(u, v, 8, 62, 2));
  return EdgeDistance(u, v, n, n) < 0.006f ? Rgba{0.5f, 0.5f, 0.48f} : c;
}

Rgba CrateFace(float u, float v) {
  // Planks inside a frame, crossed by a diagonal brace.
  float frame = EdgeDistance(u, v, 1, 1);
  Rgba wood = Wood(u, v);
  if (frame < 0.1f) return Scale(Wood(v, u), 0.8f);
  float diagonal = std::abs(u - v) / 1.41421f;
  if (diagonal < 0.05f) return Scale(Wood(u * 0.7f + v * 0.7f, 0.5f), 0.9f);
  return frame < 0.11f ? Rgba{0.2f, 0.13f, 0.06f} : wood;
}

Rgba Blood(float u, float v) {
  // A splat: a noisy blob in the middle and a few drops; nothing at the edges.
  float dx = u - 0.5f, dy = v - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy);
  float edge = 0.24f + 0.12f * Fractal(std::atan2(dy, dx) / 6.2832f + 0.5f, 0.f, 8, 71, 3);
  float a = std::clamp((edge - r) * 40.f, 0.f, 1.f);
  for (int i = 0; i < 9; ++i) {
    float cx = 0.5f + (Hash(i, 0, 72) - 0.5f) * 0.75f, cy = 0.5f + (Hash(i, 1, 72) - 0.5f) * 0.75f;
    float size = 0.015f + 0.03f * Hash(i, 2, 72);
    float d = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
    a = std::max(a, std::clamp((size - d) * 150.f, 0.f, 1.f));
  }
  Rgba c = Mix({0.35f, 0.02f, 0.02f}, {0.6f, 0.05f, 0.04f}, Fractal(u, v, 8, 73, 2));
  c.a = a * 0.95f;
  return c;
}

// A ragged round edge about the frame's middle: 0 outside `radius` (give or take `ragged`), 1 inside.
float Blot(float dx, float dy, float radius, float ragged, int seed, float sharpness = 40.f) {
  const float r = std::sqrt(dx * dx + dy * dy);
  const float edge = radius + ragged * (Fractal(std::atan2(dy, dx) / 6.2832f + 0.5f, 0.f, 8, seed, 3) - 0.5f);
  return std::clamp((edge - r) * sharpness, 0.f, 1.f);
}

// Kinds of bullet hole, each on a 2x2 sheet of four frames that differ by their seeds. Everything
// stays well inside its frame, so that neither filtering nor a wrap bleeds in from a neighbour.
enum class Hole { Concrete, Brick, Metal, Wood, Flesh };

Rgba HoleFrame(Hole kind, float u, float v, int seed) {
  const float dx = u - 0.5f, dy = v - 0.5f;
  const float r = std::sqrt(dx * dx + dy * dy);
  const float grain = Fractal(u, v, 8, seed + 5, 2);
  const Rgba black{0.05f, 0.05f, 0.05f, 1.f};
  switch (kind) {
    case Hole::Concrete:
    case Hole::Brick: {
      // A dark hole in a crater of broken material, with chips thrown round it.
      const Rgba dust = kind == Hole::Brick ? Rgba{0.55f, 0.27f, 0.2f} : Rgba{0.55f, 0.54f, 0.5f};
      float crater = Blot(dx, dy, 0.2f, 0.16f, seed);
      for (int i = 0; i < 6; ++i) {
        const float angle = Hash(i, seed, 81) * 6.2832f, far = 0.24f + 0.12f * Hash(i, seed, 82);
        const float cx = std::cos(angle) * far, cy = std::sin(angle) * far;
        crater = std::max(crater, Blot(dx - cx, dy - cy, 0.015f + 0.02f * Hash(i, seed, 83), 0.02f, seed + i, 120.f));
      }
      Rgba c = Mix(black, Scale(dust, 0.7f + 0.4f * grain), std::clamp((r - 0.05f) * 12.f, 0.f, 1.f));
      c.a = crater * 0.95f;
      return c;
    }
    case Hole::Metal: {
      // A dent: a dark puncture in a bright pressed ring, scratches round it.
      const float ring = std::clamp(1.f - std::abs(r - 0.12f) * 25.f, 0.f, 1.f);
      Rgba c = Mix({0.32f, 0.33f, 0.36f}, {0.9f, 0.9f, 0.92f}, ring);
      if (r < 0.06f) c = black;
      float a = Blot(dx, dy, 0.18f, 0.04f, seed);
      const float scratch = std::abs(std::sin(std::atan2(dy, dx) * (5 + seed % 3) + seed));
      if (r < 0.3f && scratch > 0.985f) a = std::max(a, 0.6f), c = Rgba{0.8f, 0.8f, 0.82f};
      c.a = a;
      return c;
    }
    case Hole::Wood: {
      // Splinters along the grain: a hole in a blot stretched sideways, with spikes.
      const float along = dx * 0.55f, across = dy * 1.6f;
      const float spikes = 0.08f * std::pow(std::abs(std::sin(dx * (30.f + seed * 7))), 8.f);
      float a = Blot(along, across, 0.12f + spikes, 0.1f, seed);
      Rgba c = Mix({0.2f, 0.12f, 0.05f}, Scale({0.86f, 0.7f, 0.46f}, 0.8f + 0.3f * grain),
                   std::clamp((r - 0.05f) * 10.f, 0.f, 1.f));
      if (r < 0.05f) c = black;
      c.a = a;
      return c;
    }
    case Hole::Flesh: {
      // A wound in a splash of blood with a few drops.
      float a = Blot(dx, dy, 0.2f, 0.22f, seed);
      for (int i = 0; i < 5; ++i) {
        const float angle = Hash(i, seed, 91) * 6.2832f, far = 0.25f + 0.15f * Hash(i, seed, 92);
        a = std::max(a, Blot(dx - std::cos(angle) * far, dy - std::sin(angle) * far, 0.02f + 0.02f * Hash(i, seed, 93), 0.01f,
                             seed + i, 120.f));
      }
      Rgba c = Mix({0.25f, 0.01f, 0.01f}, {0.62f, 0.05f, 0.04f}, grain);
      if (r < 0.06f) c = {0.12f, 0.0f, 0.0f};
      c.a = a * 0.95f;
      return c;
    }
  }
  return {0, 0, 0, 0};
}

// Frame (column, row) of a 2x2 sheet: rows count from the bottom of the picture, as a sheet's
// frames do on a mesh (v grows upwards; painters get v from the top row).
Rgba HoleSheet(Hole kind, float u, float v) {
  const int column = u < 0.5f ? 0 : 1, row = v < 0.5f ? 1 : 0;
  const float lu = u * 2 - column, lv = v * 2 - (1 - row);
  return HoleFrame(kind, lu, lv, 100 + 17 * (row * 2 + column) + 31 * static_cast<int>(kind));
}

Rgba Scorch(float u, float v) {
  // Soot: dark in the middle, thinning out to a ragged edge.
  const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
  const float a = Blot(dx, dy, 0.36f, 0.14f, 131, 8.f) * std::clamp(1.1f - r * 2.f, 0.f, 1.f);
  Rgba c = Scale({0.09f, 0.08f, 0.07f}, 0.6f + 0.8f * Fractal(u, v, 8, 132, 3));
  c.a = std::clamp(a * (0.7f + 0.5f * Fractal(u, v, 4, 133, 2)), 0.f, 1.f);
  return c;
}

Rgba ParticleDot(float u, float v) {
  // White, solid in the middle and soft at the rim; particles tint it with their colour.
  const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
  return {1, 1, 1, std::clamp((0.48f - r) / 0.2f, 0.f, 1.f)};
}

Rgba Checker(float u, float v) {
  bool dark = (static_cast<int>(u * 2) + static_cast<int>(v * 2)) % 2;
  return dark ? Rgba{0.25f, 0.25f, 0.25f} : Rgba{1, 1, 1};
}

const std::map<std::string, std::function<Rgba(float, float)>>& Painters() {
  static const std::map<std::string, std::function<Rgba(float, float)>> painters = {
      {"bricks", Bricks}, {"concrete", Concrete}, {"asphalt", Asphalt}, {"wood", Wood},    {"metal", Metal},
      {"grass", Grass},   {"tiles", Tiles},       {"crate", CrateFace}, {"blood", Blood}, {"checker", Checker},
      {"holes_concrete", [](float u, float v) { return HoleSheet(Hole::Concrete, u, v); }},
      {"holes_brick", [](float u, float v) { return HoleSheet(Hole::Brick, u, v); }},
      {"holes_metal", [](float u, float v) { return HoleSheet(Hole::Metal, u, v); }},
      {"holes_wood", [](float u, float v) { return HoleSheet(Hole::Wood, u, v); }},
      {"holes_flesh", [](float u, float v) { return HoleSheet(Hole::Flesh, u, v); }},
      {"scorch", Scorch},
      {"particle", ParticleDot}};
  return painters;
}

}  // namespace

bool IsProceduralTexture(const std::string& name) { return Painters().count(name) > 0; }

Image ProceduralTexture(const std::string& name) {
  auto it = Painters().find(name);
  if (it == Painters().end()) return {};
  const int size = 256;
  Image image{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4)};
  auto byte = [](float x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.f, 1.f) * 255)); };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba c = it->second((x + 0.5f) / size, (y + 0.5f) / size);
      std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }
  return image;
}

std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name, std::string& why) {
  return content::FileInFolder(folder, name, why);
}

Image LoadImageFile(const std::filesystem::path& file, std::string& why) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    why = std::string("cannot be read (") + (reason ? reason : "unknown") + ")";
    return {};
  }
  Image image{w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return image;
}

}  // namespace runtime::render
