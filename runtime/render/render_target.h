// A picture of its own size to draw into instead of the window: screenshots at any size, whatever
// the window or the off-screen surface could hold.
//
//   runtime::render::RenderTarget target;
//   if (target.Bind(2400, 1080)) { renderer.Render(world, 2400, 1080); renderer.SaveScreenshot(...); }
//   target.Unbind();
#pragma once

namespace runtime::render {

// Needs the OpenGL context current while it lives.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Draws and reads go to a colour and depth picture of this size (made again when the size
  // changes). False, with the window's own picture bound, when the driver cannot make one.
  bool Bind(int width, int height);
  // Back to the window's picture.
  void Unbind();

 private:
  void Release();
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace runtime::render
