/*
 * Compiles a vertex and a fragment shader and links them into one program. BuildProgram puts the
 * version line in front of each body, so the bodies must not bring their own, and links only if
 * Compile succeeded for both. Each failure is logged with the owner's name, frees what was made so
 * far and ends in 0.
 */
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/shader_program.h"

#include "engine/log.h"

namespace runtime::render {

namespace {
GLuint Compile(GLenum kind, const std::string& source, const std::string& owner) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint compiled = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    engine::Log::Error(engine::Log::Str(owner, ": shader did not compile: ", log));
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

unsigned BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, const std::string& owner) {
  const std::string head = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertexBody, owner);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragmentBody, owner);
  // Checked after compiling both, so that errors in either stage are logged in one run.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    engine::Log::Error(engine::Log::Str(owner, ": shaders did not link: ", log));
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace runtime::render
