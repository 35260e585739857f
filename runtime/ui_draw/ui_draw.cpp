// The user interface with OpenGL 3.3 core / ES 3.0: one textured-quad shader; plain rectangles
// sample a white texel, text samples its own texture (white glyphs, tinted by the shader).
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include "runtime/ui_draw/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/log.h"
#include "runtime/render/shader_program.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace runtime::ui_draw {

using engine::Color;
namespace Log = engine::Log;

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Text textures kept; past this (a ticking timer makes a new one each second) all are dropped.
constexpr size_t kMaxTextTextures = 256;
constexpr Color kSliderBackground{0.15f, 0.15f, 0.15f, 0.85f};
constexpr Color kSliderFill{0.95f, 0.65f, 0.2f, 1.f};

const char* kVertexBody = R"(
layout(location = 0) in vec2 aPos;   // pixels, origin bottom left
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentBody = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * uColor;
}
)";


// A rectangle in pixels, origin bottom left (as GL's).
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

// What a child inherits: the rectangle it lays out in (reference units) and the group opacity.
struct Frame {
  Box rect;
  float alpha = 1.f;
};

Box Layout(const engine::RectTransform& r, const Box& parent) {
  float ax0 = parent.x + r.anchorMin.x * parent.w, ax1 = parent.x + r.anchorMax.x * parent.w;
  float ay0 = parent.y + r.anchorMin.y * parent.h, ay1 = parent.y + r.anchorMax.y * parent.h;
  Box b;
  b.w = r.sizeDelta.x + (ax1 - ax0);
  b.h = r.sizeDelta.y + (ay1 - ay0);
  float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x;
  float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y;
  b.x = px - r.pivot.x * b.w;
  b.y = py - r.pivot.y * b.h;
  return b;
}

struct TextTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
};

}  // namespace

struct UiDrawer::Gpu {
  GLuint program = 0, vao = 0, vbo = 0, white = 0;
  GLint uScreen = -1, uColor = -1, uTexture = -1;
  bool ttfStarted = false;
  bool fontWarned = false;
  std::map<int, TTF_Font*> fonts;                       // by pixel size
  std::unordered_map<std::string, TextTexture> texts;  // by size and text
  int width = 0, height = 0;

  ~Gpu() {
    DropTexts();
    for (auto& [size, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();
    if (white) glDeleteTextures(1, &white);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }
  void DropTexts() {
    for (auto& [key, t] : texts)
      if (t.texture) glDeleteTextures(1, &t.texture);
    texts.clear();
  }

  void Quad(const Box& b, Color c, GLuint texture) {
    if (b.w <= 0 || b.h <= 0 || c.a <= 0) return;
    // Texture rows run top first: v = 0 at the top edge.
    const float v[] = {b.x, b.y, 0, 1, b.x + b.w, b.y, 1, 1, b.x + b.w, b.y + b.h, 1, 0,
                       b.x, b.y, 0, 1, b.x + b.w, b.y + b.h, 1, 0, b.x, b.y + b.h, 0, 0};
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  TTF_Font* Font(int pixels) {
    if (auto it = fonts.find(pixels); it != fonts.end()) return it->second;
    if (!ttfStarted) {
      if (TTF_Init() != 0) {
        if (!fontWarned) Log::Warning(Log::Str("UiDrawer: SDL_ttf did not start: ", TTF_GetError(), "; no text drawn"));
        fontWarned = true;
        return nullptr;
      }
      ttfStarted = true;
    }
    TTF_Font* font = nullptr;
    std::error_code ec;
    if (std::filesystem::exists(kFontFile, ec)) font = TTF_OpenFont(kFontFile, pixels);
    if (!font && !fontWarned) {
      Log::Warning(Log::Str("UiDrawer: font ", kFontFile, " could not be opened; no text drawn"));
      fontWarned = true;
    }
    fonts[pixels] = font;
    return font;
  }

  const TextTexture* Text(const std::string& text, int pixels) {
    std::string key = std::to_string(pixels) + '\n' + text;
    if (auto it = texts.find(key); it != texts.end()) return &it->second;
    TTF_Font* font = Font(pixels);
    if (!font) return nullptr;
    if (texts.size() >= kMaxTextTextures) DropTexts();
    TextTexture& t = texts[key];  // an empty entry also remembers text that cannot be drawn
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) return &t;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return &t;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.width = rgba->w;
    t.height = rgba->h;
    SDL_FreeSurface(rgba);
    return &t;
  }
};

UiDrawer::UiDrawer(bool es) : gpu_(std::make_unique<Gpu>()) {
  GLuint p = render::BuildProgram(es, kVertexBody, kFragmentBody, "UiDrawer");
  if (!p) return;
  Gpu& g = *gpu_;
  g.program = p;
  g.uScreen = glGetUniformLocation(p, "uScreen");
  g.uColor = glGetUniformLocation(p, "uColor");
  g.uTexture = glGetUniformLocation(p, "uTexture");
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiDrawer::~UiDrawer() = default;

bool UiDrawer::ok() const { return gpu_->program != 0; }

void UiDrawer::Draw(World& world, int width, int height) {
  Gpu& g = *gpu_;
  if (!g.program || width <= 0 || height <= 0) return;
  // Widgets are laid out for a 720-pixel-high screen and scaled to the window's height.
  const float scale = static_cast<float>(height) / kReferenceHeight;
  const Box screen{0, 0, width / scale, height / scale};
  auto toPixels = [&](const Box& b) { return Box{b.x * scale, b.y * scale, b.w * scale, b.h * scale}; };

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

  // Parents come before their children: each object starts from what its parent passed on.
  std::unordered_map<const engine::Transform*, Frame> frames;
  world.VisitObjects(false, [&](engine::GameObject& o) {
    Frame f{screen, 1.f};
    if (const engine::Transform* parent = o.transform().parent()) {
      if (auto it = frames.find(parent); it != frames.end()) f = it->second;
    }
    if (auto* group = o.GetComponent<engine::CanvasGroup>(); group && group->enabledSelf())
      f.alpha *= std::clamp(group->alpha, 0.f, 1.f);
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (rect) f.rect = Layout(*rect, f.rect);
    frames[&o.transform()] = f;
    if (!rect || !o.activeInHierarchy() || f.alpha <= 0) return true;
    const Box pixels = toPixels(f.rect);

    auto* button = o.GetComponent<engine::Button>();
    auto* image = o.GetComponent<engine::Image>();
    auto* slider = o.GetComponent<engine::Slider>();
    if (image && image->enabledSelf()) {
      Color c = image->color;
      if (button && button->enabledSelf() && !button->IsPressable()) {
        c.r *= kDisabledShade;
        c.g *= kDisabledShade;
        c.b *= kDisabledShade;
      }
      c.a *= f.alpha;
      g.Quad(pixels, c, g.white);
    }
    if (slider && slider->enabledSelf()) {
      if (!image) {
        Color back = kSliderBackground;
        back.a *= f.alpha;
        g.Quad(pixels, back, g.white);
      }
      float range = slider->maxValue - slider->minValue;
      float t = range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.f, 1.f) : 0.f;
      // The fill sits inside the background, a tenth of the height in from each edge.
      float inset = pixels.h * 0.1f;
      Box fill{pixels.x + inset, pixels.y + inset, (pixels.w - 2 * inset) * t, pixels.h - 2 * inset};
      Color c = kSliderFill;
      c.a *= f.alpha;
      g.Quad(fill, c, g.white);
    }
    if (auto* text = o.GetComponent<engine::Text>(); text && text->enabledSelf()) {
      std::string plain = text->plainText();
      int size = static_cast<int>(std::lround(text->fontSize * scale));
      if (!plain.empty() && size > 0) {
        if (const TextTexture* t = g.Text(plain, size); t && t->texture) {
          int column = static_cast<int>(text->alignment) % 3;  // left, centre, right
          int row = static_cast<int>(text->alignment) / 3;     // upper, middle, lower
          float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
          float x = column == 0 ? pixels.x : column == 1 ? pixels.x + (pixels.w - tw) / 2 : pixels.x + pixels.w - tw;
          float y = row == 0 ? pixels.y + pixels.h - th : row == 1 ? pixels.y + (pixels.h - th) / 2 : pixels.y;
          Color c = text->color;
          c.a *= f.alpha;
          // Whole pixels keep the glyphs sharp.
          g.Quad({std::round(x), std::round(y), tw, th}, c, t->texture);
        }
      }
    }
    return true;
  });

  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace runtime::ui_draw
