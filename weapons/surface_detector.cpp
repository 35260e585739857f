/*
 * Maps a raycast hit to an index into the surfaces table. A character answers with its own surface
 * index; other colliders are tried first as terrain, by the dominant texture layer at the hit
 * point, then by the material of their renderer. The static entry point finds the scene's detector
 * through a cached lookup and passes the hit to IndexOf, and a hit that matches nothing yields -1.
 */
#include "weapons/surface_detector.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "weapons/damage.h"
#include "weapons/scene_singleton.h"

namespace weapons {

namespace {
// A layer counts as the ground's texture above this weight.
constexpr float kTextureWeight = 0.5f;

// The first matching entry wins, so the order of the table decides when two surfaces list the same
// texture or material.
template <class Match>
int LowestIndex(const std::vector<SurfaceDetector::SurfaceData>& surfaces, Match contains) {
  for (size_t i = 0; i < surfaces.size(); ++i) {
    if (contains(surfaces[i])) return static_cast<int>(i);
  }
  return -1;
}
// The same asset, or one loaded again under the same name.
bool SameMaterial(const engine::Material* a, const engine::Material* b) {
  // Empty names are excluded, or two different unnamed materials would count as the same one.
  return a == b || (a && b && !a->assetName().empty() && a->assetName() == b->assetName());
}
}  // namespace

SurfaceDetector* SurfaceDetector::Instance() {
  static engine::Ref<SurfaceDetector> cache;
  return FindCached(cache);
}

int SurfaceDetector::GetSurfaceIndexByHit(const engine::RaycastHit& hit) {
  SurfaceDetector* detector = Instance();
  if (!detector) {
    engine::Log::Error("GetSurfaceIndexByHit: no SurfaceDetector in the scene.");
    return -1;
  }
  return detector->IndexOf(hit);
}

int SurfaceDetector::IndexOf(const engine::RaycastHit& hit) const {
  if (!hit.collider || hit.collider->isTrigger) return -1;
  auto* handler = hit.collider->GetComponent<IDamageHandler>();
  if (handler && (handler->isPlayer() || handler->isNPC())) {
    const int index = handler->SurfaceIndex();
    // With four surfaces, 0 to 3 pass. A character's bad index is logged and gives -1 without
    // trying its renderer's material.
    if (index >= 0 && index < static_cast<int>(surfaces.size())) return index;
    auto* character = dynamic_cast<ICharacter*>(handler);
    engine::Transform* named = character && character->m_Transform() ? character->m_Transform() : &hit.collider->transform();
    engine::Log::Error(engine::Log::Str("Surface index for ", named->gameObject().name(), " out of range."));
    return -1;
  }
  // Terrain without a dominant layer, or with a layer no surface lists, still gets a try by
  // material.
  if (const int index = TerrainIndex(hit); index >= 0) return index;
  return MaterialIndex(hit);
}

int SurfaceDetector::TerrainIndex(const engine::RaycastHit& hit) const {
  auto* terrain = dynamic_cast<const engine::TerrainCollider*>(hit.collider);
  if (!terrain) return -1;
  const std::vector<float> weights = terrain->GetTextureWeights(hit.point);
  // Weights of 0.3 and 0.7 pick layer 1; an even 0.5 and 0.5 picks none, since the weight must
  // exceed the threshold.
  auto layer = std::find_if(weights.begin(), weights.end(), [](float w) { return w > kTextureWeight; });
  if (layer == weights.end()) return -1;
  const int texture = static_cast<int>(layer - weights.begin());
  return LowestIndex(surfaces, [texture](const SurfaceData& s) {
    return std::find(s.textures.begin(), s.textures.end(), texture) != s.textures.end();
  });
}

int SurfaceDetector::MaterialIndex(const engine::RaycastHit& hit) const {
  // Our meshes carry one material, so a concave mesh's hit triangle picks the same one.
  auto* renderer = hit.collider->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->material) return -1;
  const engine::Material* material = renderer->material.get();
  return LowestIndex(surfaces, [material](const SurfaceData& s) {
    return std::any_of(s.materials.begin(), s.materials.end(), [material](const auto& m) { return SameMaterial(m.get(), material); });
  });
}

void SurfaceDetector::SurfaceData::Describe(engine::TypeBuilder<SurfaceData>& t) {
  OUTBREAK_FIELDS(t, name, materials, textures);
}

void SurfaceDetector::Describe(engine::TypeBuilder<SurfaceDetector>& t) { OUTBREAK_FIELDS(t, surfaces); }

}  // namespace weapons
