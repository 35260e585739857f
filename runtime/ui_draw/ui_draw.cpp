// The user interface with OpenGL 3.3 core / ES 3.0: one textured-quad shader, colour per vertex.
// Plain rectangles sample a white texel, sprites their texture, text its words from shared atlas
// pages (white glyphs, tinted by the colour). Scroll views and fill amounts clip with the scissor
// rectangle. Quads are gathered over the frame into batches of one texture and one scissor and
// drawn at its end, one call per batch (see BatchFor for how the draw order is kept).
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include "runtime/ui_draw/ui_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "runtime/content/content_library.h"
#include "runtime/input_sdl/sdl_input.h"
#include "runtime/render/shader_program.h"
#include "runtime/render/textures.h"
#include "runtime/ui/pointer.h"
#include "runtime/ui/rich_text.h"

namespace runtime::ui_draw {

using engine::Color;
using ui::Box;
namespace fs = std::filesystem;
namespace Log = engine::Log;

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// By style: regular, bold, italic, bold italic.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                      "DejaVuSans-BoldOblique.ttf"};
// Word textures kept; past this (a ticking timer makes new ones each second) all are dropped
// before the next frame (not during one: its lines point at them).
constexpr size_t kMaxTextTextures = 1024;
// Words share atlas pages of this many texels square (well within OpenGL ES 3.0's 2048), so that
// a screen of text takes a few draw calls; a word too large for one gets its own texture. A
// transparent texel between words keeps linear filtering from reading a neighbour.
constexpr int kAtlasSize = 1024;
constexpr int kAtlasGap = 1;
// How many batches back a quad may join one of its texture and clip, past batches that it does
// not overlap. Bounds the search on a busy screen.
constexpr int kBatchLookBack = 64;
constexpr Color kSliderBackground{0.15f, 0.15f, 0.15f, 0.85f};
constexpr Color kSliderFill{0.95f, 0.65f, 0.2f, 1.f};
// Touch controls: a dark disc with a light rim, brighter while a finger holds it.
constexpr Color kControlFill{0.1f, 0.1f, 0.1f, 0.45f};
constexpr Color kControlHeldFill{0.75f, 0.75f, 0.75f, 0.7f};
constexpr Color kControlRim{1, 1, 1, 0.7f};
constexpr Color kControlLabel{1, 1, 1, 0.95f};
// Procedural textures are this many texels square; "rounded" has corners of a quarter of it.
constexpr int kSpriteTexels = 128;
constexpr float kRoundedCorner = 0.25f;

const char* kVertexBody = R"(
layout(location = 0) in vec2 aPos;   // pixels, origin bottom left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
  bool nineSlice = false;  // corners keep their size however the rectangle stretches
  bool onAtlas = false;    // part of an atlas page, not a texture of its own
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // where it lies in `id`, v = 0 at the top
};

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

// The scissor rectangle in whole pixels, or none.
struct Scissor {
  bool on = false;
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Scissor&) const = default;
};

// Quads of one texture and one scissor, drawn in one call.
struct Batch {
  GLuint texture = 0;
  Scissor scissor;
  Box bounds;
  std::vector<Box> quads;  // what it covers, for the overlap checks of later quads
  std::vector<Vertex> vertices;
  GLint first = 0;  // in the frame's vertex buffer
};

struct AtlasPage {
  GLuint id = 0;
  int x = 0, y = 0, rowHeight = 0;  // the free place on the current row
};

// Overlapping in more than an edge: then the order of the two quads shows in the picture.
bool Overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Box Union(const Box& a, const Box& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// RGBA texels of a procedural sprite, top row first; empty for a name that is not one.
std::vector<unsigned char> ProceduralTexels(const std::string& name) {
  const int n = kSpriteTexels;
  std::vector<unsigned char> px;
  auto each = [&](auto&& shade) {
    px.resize(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Texel centre in [-1, 1], y down.
        float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
        Color c = shade(u, v);
        unsigned char* p = &px[(static_cast<size_t>(y) * n + x) * 4];
        p[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
        p[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
        p[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
        p[3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255));
      }
  };
  const float texel = 2.f / n;  // one texel in these units: the width of the smoothed edge
  if (name == "circle") {
    each([&](float u, float v) { return Color{1, 1, 1, Smooth(1, 1 - texel, std::hypot(u, v))}; });
  } else if (name == "ring") {
    each([&](float u, float v) {
      float d = std::hypot(u, v);
      return Color{1, 1, 1, Smooth(1, 1 - texel, d) * Smooth(0.86f, 0.86f + texel, d)};
    });
  } else if (name == "rounded") {
    const float r = kRoundedCorner * 2;  // corner radius in these units
    each([&](float u, float v) {
      float qx = std::max(std::abs(u) - (1 - r), 0.f), qy = std::max(std::abs(v) - (1 - r), 0.f);
      return Color{1, 1, 1, Smooth(r, r - texel, std::hypot(qx, qy))};
    });
  } else if (name == "gradient") {
    each([](float, float v) {
      float k = 1 - 0.65f * (v + 1) / 2;  // light at the top, darker at the bottom
      return Color{k, k, k, 1};
    });
  } else if (name == "vignette") {
    each([](float u, float v) { return Color{0, 0, 0, 0.85f * Smooth(0.55f, 1.4f, std::hypot(u, v))}; });
  }
  return px;
}

GLuint Upload(const unsigned char* rgba, int w, int h) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// A word placed on a line of text.
struct Placed {
  const Texture* texture;
  float x;
  int ascent;
  Color color;
};
struct Line {
  std::vector<Placed> words;
  float width = 0;
  int ascent = 0, height = 0;
};

}  // namespace

struct UiDrawer::Gpu {
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1, uTexture = -1;
  bool ttfStarted = false;
  bool fontWarned = false;
  std::map<int, TTF_Font*> fonts;                   // by pixel size * 4 + style
  std::unordered_map<std::string, Texture> words;   // by size, style and text
  std::vector<AtlasPage> pages;                     // the words' atlas
  std::unordered_map<std::string, Texture> sprites; // by texture name; id 0: none to be had
  fs::path contentDir;
  // The frame's quads, batched; drawn by Flush. Kept between frames so that a frame makes no new
  // allocations once the screen has been seen.
  std::vector<Batch> batches;
  size_t batchesUsed = 0;
  std::vector<Vertex> staged;
  Scissor scissor;  // for the quads that follow
  UiDrawStats stats;

  ~Gpu() {
    DropWords();
    for (auto& [name, t] : sprites)
      if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [key, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }
  void DropWords() {
    for (auto& [key, t] : words)
      if (t.id && !t.onAtlas) glDeleteTextures(1, &t.id);
    words.clear();
    for (AtlasPage& p : pages) glDeleteTextures(1, &p.id);
    pages.clear();
  }

  // A place for a w x h word on the atlas, in `t`; false when it is too large for a page.
  bool PlaceOnAtlas(int w, int h, Texture& t, int& x, int& y) {
    const int cellW = w + kAtlasGap, cellH = h + kAtlasGap;
    if (cellW > kAtlasSize || cellH > kAtlasSize) return false;
    if (!pages.empty() && pages.back().x + cellW > kAtlasSize) {
      AtlasPage& p = pages.back();  // the next row
      p.x = 0;
      p.y += p.rowHeight;
      p.rowHeight = 0;
    }
    if (pages.empty() || pages.back().y + cellH > kAtlasSize) {
      // Cleared to white at no opacity, as the glyphs' own background.
      std::vector<unsigned char> clear(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4, 255);
      for (size_t i = 3; i < clear.size(); i += 4) clear[i] = 0;
      pages.push_back({Upload(clear.data(), kAtlasSize, kAtlasSize)});
    }
    AtlasPage& p = pages.back();
    x = p.x;
    y = p.y;
    p.x += cellW;
    p.rowHeight = std::max(p.rowHeight, cellH);
    const float size = kAtlasSize;
    t.id = p.id;
    t.onAtlas = true;
    t.u0 = static_cast<float>(x) / size;
    t.v0 = static_cast<float>(y) / size;
    t.u1 = static_cast<float>(x + w) / size;
    t.v1 = static_cast<float>(y + h) / size;
    return true;
  }

  void BeginFrame() {
    for (size_t i = 0; i < batchesUsed; ++i) {
      batches[i].quads.clear();
      batches[i].vertices.clear();
    }
    batchesUsed = 0;
    scissor = {};
    stats = {};
  }

  // The batch a quad over `box` with `texture` goes into. Later quads go over earlier ones where
  // they overlap, so a quad may join an earlier batch of its texture and scissor only when it
  // overlaps nothing drawn after that batch; otherwise it starts a new batch at the end. Quads
  // that do not overlap come out the same in either order, so the picture does not change.
  Batch& BatchFor(GLuint texture, const Box& box) {
    const size_t stop = batchesUsed > kBatchLookBack ? batchesUsed - kBatchLookBack : 0;
    for (size_t i = batchesUsed; i-- > stop;) {
      Batch& b = batches[i];
      if (b.texture == texture && b.scissor == scissor) {
        b.bounds = Union(b.bounds, box);
        b.quads.push_back(box);
        return b;
      }
      if (Overlap(b.bounds, box) &&
          std::any_of(b.quads.begin(), b.quads.end(), [&](const Box& q) { return Overlap(q, box); }))
        break;
    }
    if (batchesUsed == batches.size()) batches.emplace_back();
    Batch& b = batches[batchesUsed++];
    b.texture = texture;
    b.scissor = scissor;
    b.bounds = box;
    b.quads.push_back(box);
    return b;
  }

  // Draws the frame's batches in order, one call each.
  void Flush() {
    staged.clear();
    for (size_t i = 0; i < batchesUsed; ++i) {
      batches[i].first = static_cast<GLint>(staged.size());
      staged.insert(staged.end(), batches[i].vertices.begin(), batches[i].vertices.end());
    }
    if (staged.empty()) return;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged.size() * sizeof(Vertex)), staged.data(), GL_STREAM_DRAW);
    Scissor current;
    glDisable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < batchesUsed; ++i) {
      const Batch& b = batches[i];
      if (b.scissor != current) {
        if (b.scissor.on) {
          glEnable(GL_SCISSOR_TEST);
          glScissor(b.scissor.x, b.scissor.y, b.scissor.w, b.scissor.h);
        } else {
          glDisable(GL_SCISSOR_TEST);
        }
        current = b.scissor;
      }
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawArrays(GL_TRIANGLES, b.first, static_cast<GLsizei>(b.vertices.size()));
      ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
  }

  // Texture rows run top first: v = 0 at the top edge. u0..u1, v0..v1 pick part of the texture.
  void Quad(const Box& b, Color c, GLuint texture, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    if (b.w <= 0 || b.h <= 0 || !(c.a > 0)) return;
    const float x1 = b.x + b.w, y1 = b.y + b.h;
    ++stats.quads;
    std::vector<Vertex>& out = BatchFor(texture, b).vertices;
    for (auto [x, y, u, v] : {std::array{b.x, b.y, u0, v1}, std::array{x1, b.y, u1, v1}, std::array{x1, y1, u1, v0},
                              std::array{b.x, b.y, u0, v1}, std::array{x1, y1, u1, v0}, std::array{b.x, y1, u0, v0}})
      out.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
  }
  void Quad(const Box& b, Color c, const Texture& t) { Quad(b, c, t.id, t.u0, t.v0, t.u1, t.v1); }

  // Corners of a fixed share of the shorter side; the edges and middle stretch.
  void NineSlice(const Box& b, Color c, GLuint texture) {
    const float k = std::min(b.w, b.h) * kRoundedCorner;
    const float xs[] = {b.x, b.x + k, b.x + b.w - k, b.x + b.w};
    const float ys[] = {b.y, b.y + k, b.y + b.h - k, b.y + b.h};  // bottom up
    const float us[] = {0, kRoundedCorner, 1 - kRoundedCorner, 1};
    const float vs[] = {1, 1 - kRoundedCorner, kRoundedCorner, 0};  // bottom up
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        Quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c, texture, us[i], vs[j + 1], us[i + 1], vs[j]);
  }

  void Picture(const Box& b, Color c, const Texture* t) {
    if (t && t->nineSlice) NineSlice(b, c, t->id);
    else Quad(b, c, t ? t->id : white);
  }

  // Scissor the quads that follow to `clip` (pixels), or not at all.
  void Clip(const std::optional<Box>& clip) {
    if (!clip) {
      scissor = {};
      return;
    }
    const int x0 = static_cast<int>(std::lround(clip->x)), y0 = static_cast<int>(std::lround(clip->y));
    const int x1 = static_cast<int>(std::lround(clip->x + clip->w)), y1 = static_cast<int>(std::lround(clip->y + clip->h));
    scissor = {true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  const Texture* Sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second.id ? &it->second : nullptr;
    Texture& t = sprites[name];  // remembered either way: one warning per name
    std::vector<unsigned char> texels = ProceduralTexels(name);
    if (!texels.empty()) {
      t = {Upload(texels.data(), kSpriteTexels, kSpriteTexels), kSpriteTexels, kSpriteTexels, name == "rounded"};
      return &t;
    }
    std::string why;
    const fs::path file = render::FileInFolder(contentDir, name, why);
    if (file.empty()) {
      Log::Warning(Log::Str("Sprite texture '", name, "': ", why, "; drawn plain"));
      return nullptr;
    }
    render::Image image = render::LoadImageFile(file, why);
    if (image.empty()) {
      Log::Warning(Log::Str("Sprite texture '", name, "': ", file.string(), " ", why, "; drawn plain"));
      return nullptr;
    }
    t = {Upload(image.rgba.data(), image.width, image.height), image.width, image.height, false};
    return &t;
  }

  TTF_Font* Font(int pixels, int style) {
    const int key = pixels * 4 + style;
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (!ttfStarted) {
      if (TTF_Init() != 0) {
        if (!fontWarned) Log::Warning(Log::Str("UiDrawer: SDL_ttf did not start: ", TTF_GetError(), "; no text drawn"));
        fontWarned = true;
        return nullptr;
      }
      ttfStarted = true;
    }
    std::error_code ec;
    const std::string file = std::string(kFontDir) + kFontFiles[style];
    TTF_Font* font = fs::exists(file, ec) ? TTF_OpenFont(file.c_str(), pixels) : nullptr;
    if (!font && style != 0) {
      // No styled face installed: the regular one, styled by SDL_ttf.
      const std::string regular = std::string(kFontDir) + kFontFiles[0];
      if (fs::exists(regular, ec)) font = TTF_OpenFont(regular.c_str(), pixels);
      if (font) TTF_SetFontStyle(font, (style & 1 ? TTF_STYLE_BOLD : 0) | (style & 2 ? TTF_STYLE_ITALIC : 0));
    }
    if (!font && !fontWarned) {
      Log::Warning(Log::Str("UiDrawer: font ", file, " could not be opened; no text drawn"));
      fontWarned = true;
    }
    fonts[key] = font;
    return font;
  }

  const Texture* Word(TTF_Font* font, const std::string& text, int pixels, int style) {
    std::string key = std::to_string(pixels * 4 + style) + '\n' + text;
    if (auto it = words.find(key); it != words.end()) return &it->second;
    Texture& t = words[key];  // an empty entry also remembers text that cannot be drawn
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return &t;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return &t;
    int x = 0, y = 0;
    const bool onAtlas = PlaceOnAtlas(rgba->w, rgba->h, t, x, y);  // before the row length below
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    if (onAtlas) {
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    } else {
      t.id = Upload(static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    t.width = rgba->w;
    t.height = rgba->h;
    SDL_FreeSurface(rgba);
    return &t;
  }

  // The runs laid out in lines no wider than `wrap` pixels (0: only at line breaks), words
  // kept whole.
  std::vector<Line> LayOutText(const std::vector<ui::TextRun>& runs, float scale, float wrap) {
    std::vector<Line> lines(1);
    float space = 0;  // owed before the next word on the line
    for (const ui::TextRun& run : runs) {
      const int pixels = static_cast<int>(std::lround(run.fontSize * scale));
      if (pixels <= 0 || pixels > 1000) continue;
      const int style = (run.bold ? 1 : 0) | (run.italic ? 2 : 0);
      TTF_Font* font = Font(pixels, style);
      if (!font) return {};
      const int ascent = TTF_FontAscent(font), skip = TTF_FontLineSkip(font);
      int spaceWidth = 0;
      TTF_SizeUTF8(font, " ", &spaceWidth, nullptr);
      auto grow = [&](Line& line) {
        line.ascent = std::max(line.ascent, ascent);
        line.height = std::max(line.height, skip);
      };
      size_t i = 0;
      const std::string& s = run.text;
      while (i < s.size()) {
        if (s[i] == '\n') {
          grow(lines.back());
          lines.emplace_back();
          space = 0;
          ++i;
        } else if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
          if (!lines.back().words.empty()) space += static_cast<float>(spaceWidth);
          ++i;
        } else {
          size_t end = s.find_first_of(" \t\r\n", i);
          if (end == std::string::npos) end = s.size();
          const Texture* t = Word(font, s.substr(i, end - i), pixels, style);
          i = end;
          if (!t || !t->id) continue;
          if (wrap > 0 && !lines.back().words.empty() && lines.back().width + space + t->width > wrap) {
            lines.emplace_back();
            space = 0;
          }
          Line& line = lines.back();
          line.words.push_back({t, line.width + space, ascent, run.color});
          line.width += space + static_cast<float>(t->width);
          space = 0;
          grow(line);
        }
      }
    }
    return lines;
  }

  void DrawText(const engine::Text& text, const Box& rect, float scale, float alpha) {
    const std::vector<Line> lines = LayOutText(ui::StyledRuns(text), scale, rect.w);
    float total = 0;
    for (const Line& l : lines) total += static_cast<float>(l.height);
    if (total <= 0) return;
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const float top = row == 0 ? rect.y + rect.h : row == 1 ? rect.y + (rect.h + total) / 2 : rect.y + total;
    float lineTop = top;
    for (const Line& l : lines) {
      const float x0 = column == 0 ? rect.x : column == 1 ? rect.x + (rect.w - l.width) / 2 : rect.x + rect.w - l.width;
      for (const Placed& w : l.words) {
        const float th = static_cast<float>(w.texture->height);
        const float y = lineTop - static_cast<float>(l.ascent - w.ascent) - th;
        // Whole pixels keep the glyphs sharp.
        Quad({std::round(x0 + w.x), std::round(y), static_cast<float>(w.texture->width), th}, Faded(w.color, alpha),
             *w.texture);
      }
      lineTop -= static_cast<float>(l.height);
    }
  }

  void DrawLabel(const std::string& text, float cx, float cy, int pixels, Color c) {
    TTF_Font* font = pixels > 0 ? Font(pixels, 1) : nullptr;
    if (!font) return;
    const Texture* t = Word(font, text, pixels, 1);
    if (!t || !t->id) return;
    Quad({std::round(cx - t->width / 2.f), std::round(cy - t->height / 2.f), static_cast<float>(t->width),
          static_cast<float>(t->height)},
         c, *t);
  }

  // The stick, its knob and the buttons where the touch input has them (top-left origin there).
  void DrawTouchControls(float opacity, int height) {
    Clip(std::nullopt);
    const Texture* circle = Sprite("circle");
    const Texture* ring = Sprite("ring");
    auto flip = [&](engine::Vec2 p) { return engine::Vec2{p.x, static_cast<float>(height) - p.y}; };
    auto disc = [&](engine::Vec2 centre, float r, Color c, const Texture* t) {
      Picture({centre.x - r, centre.y - r, 2 * r, 2 * r}, Faded(c, opacity), t);
    };
    const float radius = sdl_input::StickRadius();
    bool stickHeld = false;
    for (const sdl_input::TouchControl& c : sdl_input::TouchControls())
      if (c.name == "Stick") stickHeld = c.held;
    const engine::Vec2 base = flip(sdl_input::StickBase()), knob = flip(sdl_input::StickKnob());
    disc(base, radius, stickHeld ? kControlHeldFill : kControlFill, circle);
    disc(base, radius, kControlRim, ring);
    disc(knob, radius * 0.45f, stickHeld ? Color{1, 1, 1, 0.9f} : Color{1, 1, 1, 0.6f}, circle);

    struct Label {
      const char* control;
      const char* text;
    };
    // No disc for the touch pause: the mission's HUD has its own pause button over that corner,
    // and two pause controls side by side would be one too many.
    const Label labels[] = {{"Fire1", "FIRE"}, {"Fire2", "AIM"}, {"Reload", "RELOAD"}, {"Jump", "JUMP"}, {"Run", "RUN"},
                             {"Crouch", "CROUCH"}, {"Use", "USE"}, {"NextWeapon", "WEAPON"}, {"Grenade", "GRENADE"},
                             {"FiringMode", "MODE"}, {"ProjectileSlot", "AMMO"}};
    for (const sdl_input::TouchControl& c : sdl_input::TouchControls()) {
      const char* text = nullptr;
      for (const Label& l : labels)
        if (c.name == l.control) text = l.text;
      if (!text) continue;  // the stick and look zones
      const float r = std::min(c.width, c.height) / 2;
      const engine::Vec2 centre = flip({c.x + c.width / 2, c.y + c.height / 2});
      disc(centre, r, c.held ? kControlHeldFill : kControlFill, circle);
      disc(centre, r, kControlRim, ring);
      const Color label = Faded(c.held ? Color{0.05f, 0.05f, 0.05f, 1} : kControlLabel, opacity);
      // Smaller letters for the longer words, so that each fits inside its disc.
      const int pixels = static_cast<int>(std::lround(r * (std::string(text).size() > 4 ? 0.3f : 0.42f)));
      DrawLabel(text, centre.x, centre.y, pixels, label);
    }
  }
};

UiDrawer::UiDrawer(bool es) : gpu_(std::make_unique<Gpu>()) {
  GLuint p = render::BuildProgram(es, kVertexBody, kFragmentBody, "UiDrawer");
  if (!p) return;
  Gpu& g = *gpu_;
  g.program = p;
  g.uScreen = glGetUniformLocation(p, "uScreen");
  g.uTexture = glGetUniformLocation(p, "uTexture");
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  g.white = Upload(white, 1, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiDrawer::~UiDrawer() = default;

bool UiDrawer::ok() const { return gpu_->program != 0; }

const UiDrawStats& UiDrawer::stats() const { return gpu_->stats; }

void UiDrawer::SetContentDir(fs::path dir) { gpu_->contentDir = std::move(dir); }

void UiDrawer::Draw(World& world, int width, int height) {
  Gpu& g = *gpu_;
  g.BeginFrame();
  if (!g.program || width <= 0 || height <= 0) return;
  if (g.contentDir.empty()) {
    if (auto* library = dynamic_cast<content::ContentLibrary*>(world.sceneSource())) g.contentDir = library->dir();
  }
  if (g.words.size() > kMaxTextTextures) g.DropWords();
  const ui::Layout layout = ui::LayOut(world, {width, height, 1.f});
  const float scale = layout.viewport.scale();

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.program);
  glUniform2f(g.uScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(g.uTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);

  const int count = static_cast<int>(layout.widgets.size());
  for (int i = 0; i <= count; ++i) {
    if (i == layout.touchControlsAt) g.DrawTouchControls(layout.touchControlsOpacity, height);
    if (i == count) break;
    const ui::Widget& w = layout.widgets[static_cast<size_t>(i)];
    if (w.alpha <= 0) continue;
    const engine::GameObject& o = *w.object;
    const Box& pixels = w.rect;
    const std::optional<Box> clip = w.clipped ? std::optional<Box>(w.clip) : std::nullopt;
    g.Clip(clip);

    auto* button = o.GetComponent<engine::Button>();
    auto* image = o.GetComponent<engine::Image>();
    auto* slider = o.GetComponent<engine::Slider>();
    if (image && image->enabledSelf()) {
      Color c = image->color;
      const Texture* texture = nullptr;
      if (image->sprite) {
        c = Times(c, image->sprite->color);
        texture = g.Sprite(image->sprite->texture);
      }
      if (button && button->enabledSelf()) {
        if (!button->IsPressable()) c = Shade(c, kDisabledShade);
        else if (auto look = ui::LookOf(world, *button); look == ui::ButtonLook::Pressed) c = Shade(c, kPressedShade);
        else if (look == ui::ButtonLook::Hover) c = Shade(c, kHoverShade);
      }
      c.a *= w.alpha;
      // Filled from the left: the rest is cut away, whatever the picture.
      const float fill = std::isfinite(image->fillAmount) ? std::clamp(image->fillAmount, 0.f, 1.f) : 1.f;
      if (fill > 0) {
        if (fill < 1) {
          const Box part{pixels.x, pixels.y, pixels.w * fill, pixels.h};
          g.Clip(clip ? clip->Intersect(part) : part);
        }
        g.Picture(pixels, c, texture);
        if (fill < 1) g.Clip(clip);
      }
    }
    if (slider && slider->enabledSelf()) {
      if (!image) g.Quad(pixels, Faded(kSliderBackground, w.alpha), g.white);
      float range = slider->maxValue - slider->minValue;
      float t = range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.f, 1.f) : 0.f;
      // The fill sits inside the background, a tenth of the height in from each edge.
      float inset = pixels.h * 0.1f;
      Box fill{pixels.x + inset, pixels.y + inset, (pixels.w - 2 * inset) * t, pixels.h - 2 * inset};
      g.Quad(fill, Faded(kSliderFill, w.alpha), g.white);
    }
    if (auto* text = o.GetComponent<engine::Text>(); text && text->enabledSelf() && !text->text.empty())
      g.DrawText(*text, pixels, scale, w.alpha);
  }

  g.Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

bool IsProceduralSprite(const std::string& name) { return !ProceduralTexels(name).empty(); }

}  // namespace runtime::ui_draw
