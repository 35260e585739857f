/*
 * Draws off screen through a framebuffer with a colour and a depth renderbuffer, made at the first
 * Bind and reused while the size stays the same. The size is recorded only once the framebuffer is
 * complete, and Release sets everything back to zero, so a non-zero framebuffer_ between calls
 * means a target ready for use.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/render_target.h"

#include "engine/log.h"

namespace runtime::render {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool RenderTarget::Bind(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Deleting a bound framebuffer also returns the binding to the window, so a failure further down
  // does not leave the old one in use.
  if (framebuffer_ && (width != width_ || height != height_)) Release();
  if (!framebuffer_) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Checked before anything is created, so there is nothing to release here.
    if (width > largest || height > largest) {
      engine::Log::Error(engine::Log::Str("A ", width, "x", height, " picture is larger than the driver draws (",
                                          largest, " a side)"));
      return false;
    }
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      engine::Log::Error(engine::Log::Str("The driver could not make a ", width, "x", height, " picture to draw in"));
      Release();
      return false;
    }
    width_ = width;
    height_ = height;
  }
  // New and reused targets both end here. Only the binding changes; the viewport is left to the
  // caller.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void RenderTarget::Unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

}  // namespace runtime::render
