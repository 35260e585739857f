// MeshRenderer and RenderSettings described to the type registry.
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("textureScale", &MeshRenderer::textureScale)
      .Field("transparent", &MeshRenderer::transparent)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStartDistance", &RenderSettings::fogStartDistance)
      .Field("fogEndDistance", &RenderSettings::fogEndDistance)
      .Field("ambientLight", &RenderSettings::ambientLight);
}

void RegisterRenderTypes() {
  TypeRegistry::Get().RegisterComponent<MeshRenderer>("MeshRenderer");
  TypeRegistry::Get().RegisterComponent<RenderSettings>("RenderSettings");
}

}  // namespace engine
