// One shader for every mesh, fed per instance, so that a run of one mesh and one texture is a
// single draw call whatever the objects' colours and places.
#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "runtime/render/camera_pass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/effects.h"
#include "runtime/render/render_math.h"
#include "runtime/render/shader_program.h"

namespace runtime::render {
namespace {

using engine::Vec3;

// A mat4 takes four attribute locations and a mat3 three, which is why the numbers jump from 3 to
// 7 to 10. With uWorldUv at 1, the two position axes along the face become texture coordinates: on
// a face whose normal is along x, z = 0.5 with aSizeScale.z = 4 and aSizeScale.w = 2 gives 2 m, or
// one tile. vToCamera runs from the camera to the point, and the fragment shader relies on that
// direction to get the world position back.
const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;         // per instance, as are the next three
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aSizeScale;    // the mesh's units in metres along its axes; metres per tile
layout(location = 12) in vec4 aUvRect;       // offset and scale of the texture coordinates: a sheet's frame
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uWorldUv;      // 1: texture coordinates from the position in metres
out vec3 vNormal;
out vec2 vUv;
out vec3 vToCamera;
flat out vec4 vColor;
void main() {
  vNormal = aNormalMatrix * aNormal;
  vColor = aColor;
  // Boxes and planes: the face's two axes in metres, so that a long wall repeats its texture.
  vec3 p = aPosition * aSizeScale.xyz;
  vec3 n = abs(aNormal);
  vec2 metres = n.x > n.y && n.x > n.z ? p.zy : (n.y > n.z ? p.xz : p.xy);
  vUv = mix(aUv * aUvRect.zw + aUvRect.xy, metres / aSizeScale.w, uWorldUv);
  vec4 world = aModel * vec4(aPosition, 1.0);
  // The length is taken per pixel: across a large triangle (a long road) it is far from linear.
  vToCamera = world.xyz - uCameraPosition;
  gl_Position = uViewProjection * world;
}
)";

// The cut looks at the texture's alpha alone, so an object's own faint colour never discards a
// pixel. A point light's falloff is squared: at half its range it gives (1 - 0.5)² = 0.25 of its
// strength. Fog grows linearly: with start 10 and end 50, a pixel 30 m away is half fog, and
// uFog.z = 0 turns it off. Unlit surfaces skip the lighting but still take fog. The small floors
// in the divisions keep a zero range, distance or fog span from dividing by zero.
const char* kFragmentBody = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vToCamera;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaCut;       // solid materials leave out the clear parts of their texture
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
uniform vec3 uFog;             // start, end, on
uniform vec3 uFogColor;
uniform vec3 uCameraPosition;
uniform int uPointCount;
uniform vec4 uPointPosition[MAX_POINT_LIGHTS];  // where, and the range
uniform vec3 uPointColor[MAX_POINT_LIGHTS];     // times the intensity
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  if (texel.a < uAlphaCut) discard;
  vec4 base = vColor * texel;
  vec3 normal = normalize(vNormal);
  vec3 light = uAmbient + uLightColor * max(dot(normal, uLightDirection), 0.0);
  // Point lights fade to nothing at their range, so a light leaving the list never pops.
  vec3 world = uCameraPosition + vToCamera;
  for (int i = 0; i < MAX_POINT_LIGHTS; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPosition[i].xyz - world;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / max(uPointPosition[i].w, 0.001), 0.0, 1.0);
    light += uPointColor[i] * (falloff * falloff * max(dot(normal, toLight / max(distance, 0.0001)), 0.0));
  }
  vec3 lit = base.rgb * light;
  vec3 rgb = mix(lit, base.rgb, uUnlit);
  float fog = uFog.z * clamp((length(vToCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(rgb, uFogColor, fog), base.a);
}
)";

// The sky behind everything: one triangle over the screen, coloured by how high each pixel looks.
const char* kSkyVertexBody = R"(
out vec2 vScreen;
void main() {
  vScreen = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(vScreen, 0.0, 1.0);
}
)";

// The ray through the pixel is normalized, so dir.y is the sine of its angle above the horizon.
// From 0.55 down, and so for the whole lower half, the result is plain uHorizon; at 0.775 it is an
// even mix of the two colours.
const char* kSkyFragmentBody = R"(
in vec2 vScreen;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;  // half the view's width and height at 1 m
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(uForward + uRight * (vScreen.x * uTan.x) + uUp * (vScreen.y * uTan.y));
  // Even up to about 33 degrees, deepening above.
  fragColor = vec4(mix(uHorizon, uZenith, smoothstep(0.55, 1.0, dir.y)), 1.0);
}
)";

// One particle: the unit quad turned to face the camera, at the particle's place and size.
void StageParticle(std::vector<float>& staged, Vec3 position, Vec3 right, Vec3 up, Vec3 forward, float size, engine::Color c) {
  // The scaled camera axes become the first three columns of the model matrix, so the quad's own x
  // and y run along the screen's right and up.
  const Vec3 x = right * size, y = up * size, z = forward * size;
  // The values must keep the order and count that Issue reads: 16 for the model matrix, 9 for the
  // normal matrix, then colour, size and scale, and texture rectangle with 4 each, 37 in total.
  // The scale may not be 0 even though it is unused here: the vertex shader divides by it whatever
  // uWorldUv is, and the resulting infinity times 0 would spoil the coordinates.
  const float v[kInstanceFloats] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1,
                                    1, 0, 0, 0, 1, 0, 0, 0, 1,  // unlit: the normal does not matter
                                    c.r, c.g, c.b, c.a, 1, 1, 1, 1, 0, 0, 1, 1};
  staged.insert(staged.end(), v, v + kInstanceFloats);
}

// Writes the C++ constant into the shader text, so the shader's arrays have the same length as
// those SetPointLights uploads.
std::string WithPointLights(const char* body) {
  return "#define MAX_POINT_LIGHTS " + std::to_string(kMaxPointLights) + "\n" + body;
}

}  // namespace

// Leaves the object half built when a program fails to build: ok() is then false, and the
// destructor skips the handles that are still 0. Draw must not be used in that state.
CameraPass::CameraPass(bool es) {
  program_ = BuildProgram(es, kVertexBody, WithPointLights(kFragmentBody).c_str(), "Renderer");
  if (!program_) return;
  skyProgram_ = BuildProgram(es, kSkyVertexBody, kSkyFragmentBody, "Renderer sky");
  if (!skyProgram_) return;
  GLuint p = program_;
  uViewProjection_ = glGetUniformLocation(p, "uViewProjection");
  uCameraPosition_ = glGetUniformLocation(p, "uCameraPosition");
  uWorldUv_ = glGetUniformLocation(p, "uWorldUv");
  uTexture_ = glGetUniformLocation(p, "uTexture");
  uAlphaCut_ = glGetUniformLocation(p, "uAlphaCut");
  uLightDirection_ = glGetUniformLocation(p, "uLightDirection");
  uLightColor_ = glGetUniformLocation(p, "uLightColor");
  uAmbient_ = glGetUniformLocation(p, "uAmbient");
  uUnlit_ = glGetUniformLocation(p, "uUnlit");
  uFog_ = glGetUniformLocation(p, "uFog");
  uFogColor_ = glGetUniformLocation(p, "uFogColor");
  uPointCount_ = glGetUniformLocation(p, "uPointCount");
  // For a uniform array the plain name gives the location of element 0, from which glUniform4fv
  // fills the rest.
  uPointPosition_ = glGetUniformLocation(p, "uPointPosition");
  uPointColor_ = glGetUniformLocation(p, "uPointColor");
  GLuint s = skyProgram_;
  uSkyRight_ = glGetUniformLocation(s, "uRight");
  uSkyUp_ = glGetUniformLocation(s, "uUp");
  uSkyForward_ = glGetUniformLocation(s, "uForward");
  uSkyTan_ = glGetUniformLocation(s, "uTan");
  uSkyHorizon_ = glGetUniformLocation(s, "uHorizon");
  uSkyZenith_ = glGetUniformLocation(s, "uZenith");
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instances_);
}

CameraPass::~CameraPass() {
  if (instances_) glDeleteBuffers(1, &instances_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (program_) glDeleteProgram(program_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
}

// Prepares the target as the eye's clear flag asks. It may leave the sky program in use and the
// depth test off, so Draw sets both again afterwards.
void CameraPass::Clear(const Eye& eye, float aspect) {
  // glClear leaves the depth buffer alone while the depth mask is off, so the mask has to be on
  // before any of the cases below.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  switch (eye.clear) {
    case engine::CameraClearFlags::Skybox: {
      const Vec3 forward = eye.rotation * Vec3::forward(), right = eye.rotation * Vec3::right(), up = eye.rotation * Vec3::up();
      // Half the vertical field of view in radians: fov 60 gives 0.5236, whose tangent is 0.577.
      // The width follows from the aspect, about 1.026 at 16:9.
      const float tanY = std::tan(eye.fov * 3.14159265f / 360.f);
      glDisable(GL_DEPTH_TEST);
      glUseProgram(skyProgram_);
      glUniform3f(uSkyRight_, right.x, right.y, right.z);
      glUniform3f(uSkyUp_, up.x, up.y, up.z);
      glUniform3f(uSkyForward_, forward.x, forward.y, forward.z);
      glUniform2f(uSkyTan_, tanY * aspect, tanY);
      glUniform3f(uSkyHorizon_, kSkyColor.r, kSkyColor.g, kSkyColor.b);
      glUniform3f(uSkyZenith_, kZenithColor.r, kZenithColor.g, kZenithColor.b);
      // The sky's vertex shader works from gl_VertexID and reads no attributes, but a core profile
      // still wants a vertex array bound to draw.
      glBindVertexArray(emptyVao_);
      // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3): one triangle that reaches past
      // the screen and covers it whole.
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    }
    case engine::CameraClearFlags::SolidColor:
      glClearColor(eye.background.r, eye.background.g, eye.background.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case engine::CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // Colour and depth both stay, so this camera's draws are still hidden by what was drawn nearer
    // before it.
    case engine::CameraClearFlags::Nothing:
      break;
  }
}

// Sets uniforms of the program in use, so program_ must be bound before the call. With no light
// list the count is 0 and the shader's loop ends at once.
void CameraPass::SetPointLights(const Eye& eye, const Lighting& lighting) {
  // The nearest few to this point of view, when the scene has more than the shader takes.
  nearest_.clear();
  if (lighting.points) nearest_.assign(lighting.points->begin(), lighting.points->end());
  auto away = [&](const PointLight& l) { return (l.position - eye.position).sqrMagnitude(); };
  // With 12 lights, the 8 nearest move to the front and the other 4 are dropped. Up to 8 need no
  // sorting, since the shader just adds them up. The resize also keeps the fixed arrays below from
  // overflowing.
  if (nearest_.size() > static_cast<size_t>(kMaxPointLights)) {
    std::partial_sort(nearest_.begin(), nearest_.begin() + kMaxPointLights, nearest_.end(),
                      [&](const PointLight& a, const PointLight& b) { return away(a) < away(b); });
    nearest_.resize(kMaxPointLights);
  }
  float positions[4 * kMaxPointLights] = {}, colors[3 * kMaxPointLights] = {};
  for (size_t i = 0; i < nearest_.size(); ++i) {
    const PointLight& l = nearest_[i];
    const float p[4] = {l.position.x, l.position.y, l.position.z, l.range}, c[3] = {l.color.r, l.color.g, l.color.b};
    std::copy(p, p + 4, positions + 4 * i);
    std::copy(c, c + 3, colors + 3 * i);
  }
  glUniform1i(uPointCount_, static_cast<int>(nearest_.size()));
  glUniform4fv(uPointPosition_, kMaxPointLights, positions);
  glUniform3fv(uPointColor_, kMaxPointLights, colors);
}

// Appends to staged_ without clearing it, so several lists share one buffer and each call's first
// counts from the start of that buffer. Only neighbours merge: from an empty buffer, meshes A, A,
// B, A with one texture give the calls (first 0, count 2), (2, 1) and (3, 1). The order of the
// list therefore decides how many calls come out.
void CameraPass::Batch(const std::vector<const SceneDraw*>& draws, std::vector<Call>& calls) {
  calls.clear();
  for (const SceneDraw* d : draws) {
    const int index = static_cast<int>(staged_.size() / kInstanceFloats);
    staged_.insert(staged_.end(), d->instance.begin(), d->instance.end());
    if (!calls.empty() && calls.back().mesh == d->mesh && calls.back().texture == d->texture)
      ++calls.back().count;
    else
      calls.push_back({d->mesh, d->texture, index, 1});
  }
}

// Needs program_ in use and staged_ already uploaded to instances_. It sets only the attribute
// pointers; the mesh's vertex array must already have these attributes enabled and advancing per
// instance.
void CameraPass::Issue(const Call& call, MeshCache& meshes, FrameStats& stats) {
  const MeshBuffer& mesh = *call.mesh;
  glBindVertexArray(mesh.vao);
  // glVertexAttribPointer records the buffer bound at that moment, so this has to come before the
  // pointers are set.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // The instanced draw starts counting at instance 0, so the call's place in the buffer goes into
  // the pointers instead: at 37 floats an instance is 148 bytes, and first = 10 starts at byte
  // 1480.
  const size_t base = static_cast<size_t>(call.first) * stride;
  auto at = [&](int floats) { return reinterpret_cast<void*>(base + floats * sizeof(float)); };
  const unsigned a = kFirstInstanceAttribute;
  // A matrix is passed as one attribute per column. The float offsets 0, 16, 25, 29 and 33 must
  // match the layout of SceneDraw::instance and of StageParticle, and the locations those in
  // kVertexBody.
  for (unsigned c = 0; c < 4; ++c) glVertexAttribPointer(a + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
  for (unsigned c = 0; c < 3; ++c) glVertexAttribPointer(a + 4 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + 3 * c));
  glVertexAttribPointer(a + 7, 4, GL_FLOAT, GL_FALSE, stride, at(25));
  glVertexAttribPointer(a + 8, 4, GL_FLOAT, GL_FALSE, stride, at(29));
  glVertexAttribPointer(a + 9, 4, GL_FLOAT, GL_FALSE, stride, at(33));
  glUniform1f(uWorldUv_, mesh.worldUv ? 1.f : 0.f);
  glBindTexture(GL_TEXTURE_2D, call.texture);
  glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, call.count);
  ++stats.drawCalls;
  // Three vertices to a triangle: 36 vertices drawn for 100 instances add 1200.
  stats.triangles += static_cast<long>(mesh.count / 3) * call.count;
}

void CameraPass::Draw(const Eye& eye, float aspect, const Lighting& lighting, const std::vector<SceneItem>& items,
                      const std::vector<SceneDraw>& draws, const std::vector<engine::ParticleSystem*>& systems,
                      MeshCache& meshes, unsigned particleTexture, FrameStats& stats) {
  ++stats.cameras;
  // Mask 5 sees layers 0 and 2, and -1 sees all 32. The range check comes first because shifting
  // by a negative amount or by 32 is undefined.
  auto sees = [&](int layer) { return layer >= 0 && layer < 32 && (static_cast<unsigned>(eye.mask) >> layer & 1u); };
  Clear(eye, aspect);

  // What this camera sees: its layers, each up to its cull distance, and within its view.
  const Mat4 viewProjection = Perspective(eye.fov, aspect, eye.nearZ, eye.farZ) * View(eye.position, eye.rotation);
  const Frustum frustum(viewProjection);
  visible_.assign(items.size(), 0);  // 0: not seen, 1: its layer seen, 2: drawn
  for (size_t i = 0; i < items.size(); ++i) {
    const SceneItem& it = items[i];
    if (!sees(it.layer)) continue;
    const float distance = (it.position - eye.position).magnitude();
    const auto* cull = eye.cull;
    // A layer beyond the end of the list, or one with a distance of 0, has no limit. Indexing is
    // sound because sees has already turned away negative layers.
    if (cull && it.layer < static_cast<int>(cull->size()) && (*cull)[it.layer] > 0 && distance > (*cull)[it.layer]) {
      ++stats.culled;
      continue;
    }
    visible_[i] = 1;
  }
  opaque_.clear(), decals_.clear(), blended_.clear();
  for (const SceneDraw& d : draws) {
    // An item's meshes are tested one by one, and one of them in view is enough to mark the item
    // as drawn.
    if (!visible_[d.item] || !frustum.Sees(d.centre, d.radius)) continue;
    visible_[d.item] = 2;
    // A see-through flat mesh (a mark, a splat) lies on a surface: nothing solid is behind it
    // but that surface, so it needs no distance order and joins the decals.
    (d.transparent ? (d.mesh->closed ? blended_ : decals_) : opaque_).push_back(&d);
  }
  // Counts items rather than meshes, so an object of five meshes adds one. Items left at 1 include
  // those that have no draws at all.
  for (char v : visible_) {
    stats.objects += v == 2;
    stats.outsideView += v == 1;
  }

  // Solid draws by mesh and texture (one program serves them all), in a fixed order otherwise.
  auto key = [](const SceneDraw* d) { return std::tuple(d->mesh->vao, d->texture, d->order); };
  // Putting the vertex array and texture first makes equal pairs neighbours, which Batch needs to
  // merge them. The order at the end settles ties, as std::sort does not keep them in place.
  auto byKey = [&](const SceneDraw* a, const SceneDraw* b) { return key(a) < key(b); };
  std::sort(opaque_.begin(), opaque_.end(), byKey);
  // Decals the same way: those of one sheet are one call, later ones over earlier ones.
  std::sort(decals_.begin(), decals_.end(), byKey);
  // See-through draws farthest first; runs of one mesh and texture still share a call.
  auto distance = [&](const SceneDraw* d) { return (items[d->item].position - eye.position).magnitude(); };
  std::stable_sort(blended_.begin(), blended_.end(), [&](const SceneDraw* a, const SceneDraw* b) {
    const float da = distance(a), db = distance(b);
    // The distance is the item's, not the mesh's, so the meshes of one item tie and fall back to
    // their order.
    return da != db ? da > db : a->order < b->order;
  });
  // What the draw calls are measured against: one call per pair is the least there can be.
  pairs_.clear();
  for (const auto* list : {&opaque_, &decals_, &blended_})
    for (const SceneDraw* d : *list) pairs_.emplace_back(d->mesh, d->texture);
  // std::unique drops only neighbouring duplicates, hence the sort. A pair used in two of the
  // lists counts once; particles are not counted.
  std::sort(pairs_.begin(), pairs_.end());
  stats.pairs += static_cast<int>(std::unique(pairs_.begin(), pairs_.end()) - pairs_.begin());
  // Cleared once per pass, before the three batches and the particles append to it; clearing it
  // between them would break the first index of earlier calls.
  staged_.clear();
  Batch(opaque_, solidCalls_);
  Batch(decals_, decalCalls_);
  Batch(blended_, blendedCalls_);

  // Particles: camera-facing quads, one instance each, a call per system.
  const Vec3 right = eye.rotation * Vec3::right(), up = eye.rotation * Vec3::up(), forward = eye.rotation * Vec3::forward();
  particleCalls_.clear();
  for (engine::ParticleSystem* ps : systems) {
    if (!sees(ps->gameObject().layer())) continue;
    const auto& particles = ps->particles();
    // A negative maxParticles counts as 0. With 500 particles and a maximum of 200, the first 200
    // are drawn.
    const int count = std::min(static_cast<int>(particles.size()), std::max(ps->maxParticles, 0));
    if (count <= 0) continue;
    const int first = static_cast<int>(staged_.size() / kInstanceFloats);
    for (int i = 0; i < count; ++i) {
      const engine::Particle& p = particles[static_cast<size_t>(i)];
      StageParticle(staged_, p.position, right, up, forward, ps->SizeOf(p), ps->ColorOf(p));
    }
    particleCalls_.push_back({meshes.Named("Quad", ps->gameObject()), particleTexture, first, count});
    stats.particles += count;
  }

  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // One upload serves every call of the pass, so it has to follow the last append to staged_ and
  // precede the first Issue.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(float)), staged_.data(), GL_STREAM_DRAW);
  // glUniform calls act on the program in use, which after a skybox clear is still the sky's.
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
  glUniform3f(uCameraPosition_, eye.position.x, eye.position.y, eye.position.z);
  glUniform3f(uLightDirection_, lighting.toLight.x, lighting.toLight.y, lighting.toLight.z);
  glUniform3f(uLightColor_, lighting.light.r, lighting.light.g, lighting.light.b);
  glUniform3f(uAmbient_, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
  glUniform1f(uUnlit_, 0.f);
  // Uniform values outlast the pass, and the see-through stage below sets this one to 0, so it is
  // set afresh here.
  glUniform1f(uAlphaCut_, 0.5f);
  if (lighting.fog)
    glUniform3f(uFog_, lighting.fogStart, lighting.fogEnd, 1.f);
  else
    glUniform3f(uFog_, 0.f, 1.f, 0.f);
  glUniform3f(uFogColor_, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
  SetPointLights(eye, lighting);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // A surface at exactly the depth already stored loses, which is why the decals below need their
  // offset.
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // colliders' triangles come in either winding
  for (const Call& c : solidCalls_) Issue(c, meshes, stats);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through draws are still hidden by solid ones in front of them, but leave no depth that
  // would hide each other.
  glDepthMask(GL_FALSE);
  // No alpha is below 0, so nothing is discarded and soft edges blend.
  glUniform1f(uAlphaCut_, 0.f);
  // Decals lie on walls: pulled a little towards the camera so that they win the depth test.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  for (const Call& c : decalCalls_) Issue(c, meshes, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glUniform1f(uUnlit_, 1.f);
  for (const Call& c : particleCalls_) Issue(c, meshes, stats);
  glUniform1f(uUnlit_, 0.f);

  // Only the near side of a closed see-through shape, or its far side would show through it.
  glFrontFace(GL_CW);
  // With clockwise triangles as the front, a closed mesh must be wound clockwise as seen from
  // outside, or its near side is what disappears.
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);  // as the decals, for a see-through box on a wall
  glPolygonOffset(-1.f, -2.f);
  for (const Call& c : blendedCalls_) {
    if (c.mesh->closed) glEnable(GL_CULL_FACE);
    Issue(c, meshes, stats);
    glDisable(GL_CULL_FACE);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The mask goes back on so that a later depth clear takes effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace runtime::render
