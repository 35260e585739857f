// MeshRenderer described to the type registry.
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("transparent", &MeshRenderer::transparent)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void RegisterRenderTypes() { TypeRegistry::Get().RegisterComponent<MeshRenderer>("MeshRenderer"); }

}  // namespace engine
