// MeshRenderer and RenderSettings described to the type registry.
#include "engine/registry.h"
#include "engine/render.h"

namespace engine {

// Four of these fields, color, texture, textureScale and transparent, also appear in MeshRenderer
// below, while surface is described here alone.
void Material::Describe(TypeBuilder<Material>& t) {
  OUTBREAK_FIELDS(t, color, texture, textureScale, transparent, surface);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  OUTBREAK_FIELDS(t, mesh, color, texture, textureScale, transparent, castShadows, sheetColumns, sheetRows, frame,
                  material);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  OUTBREAK_FIELDS(t, fog, fogColor, fogStartDistance, fogEndDistance, ambientLight);
}

// Material goes in as an asset and the other two as components, so a different registry call
// serves it.
void RegisterRenderTypes() {
  TypeRegistry::Get().RegisterAsset<Material>("Material");
  TypeRegistry::Get().RegisterComponent<MeshRenderer>("MeshRenderer");
  TypeRegistry::Get().RegisterComponent<RenderSettings>("RenderSettings");
}

}  // namespace engine
