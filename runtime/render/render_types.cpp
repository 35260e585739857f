// MeshRenderer and RenderSettings described to the type registry.
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  OUTBREAK_FIELDS(t, mesh, color, texture, textureScale, transparent, castShadows, sheetColumns, sheetRows, frame);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  OUTBREAK_FIELDS(t, fog, fogColor, fogStartDistance, fogEndDistance, ambientLight);
}

void RegisterRenderTypes() {
  TypeRegistry::Get().RegisterComponent<MeshRenderer>("MeshRenderer");
  TypeRegistry::Get().RegisterComponent<RenderSettings>("RenderSettings");
}

}  // namespace engine
