// The phone's context: every shader of the renderer and the interface compiles and links in an
// OpenGL ES 3.0 context, asked for as the phone build asks for it (off screen, through EGL).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gl_driver_support.h"
#include "runtime/ui_draw/ui_draw.h"

namespace {

// Makes a hidden window with a current OpenGL ES 3.0 context for each test, since shaders can
// compile only in a current context.
class GlesShaders : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("gles", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    // Marks only libraries already loaded, so it has to follow context creation.
    testing_gl::KeepDriversLoaded();
  }
  void TearDown() override {
    // Runs even after a failed assertion in SetUp, hence the null checks; the context goes before
    // its window.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(GlesShaders, RendererAndInterfaceCompileInAnEs30Context) {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  ASSERT_NE(getString, nullptr);
  const std::string version = reinterpret_cast<const char*>(getString(0x1F02 /* GL_VERSION */));
  // A prefix test: "OpenGL ES 3.2" gives 0 and passes, a desktop "4.6" gives npos.
  ASSERT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;

  // Both drawers are locals, destroyed before TearDown deletes the context.
  runtime::render::Renderer renderer(true);
  EXPECT_TRUE(renderer.ok()) << "the scene's shaders in " << version;
  runtime::ui_draw::UiDrawer ui(true);
  EXPECT_TRUE(ui.ok()) << "the interface's shaders in " << version;
}

}  // namespace
