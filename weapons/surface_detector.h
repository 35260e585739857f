// The table of surface kinds: which materials and terrain texture layers each one covers. The
// index of an entry is the surface index that hit effects and footsteps use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "engine/object.h"

namespace engine {
class Material;
struct RaycastHit;
}  // namespace engine

namespace weapons {

class SurfaceDetector : public engine::Component {
 public:
  struct SurfaceData {
    std::string name;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<int> textures;  // terrain texture layers
    static void Describe(engine::TypeBuilder<SurfaceData>& t);
  };

  std::vector<SurfaceData> surfaces;

  static SurfaceDetector* Instance();
  // The surface index of a hit, or -1 (triggers, no match, no detector in the scene).
  static int GetSurfaceIndexByHit(const engine::RaycastHit& hit);
  int IndexOf(const engine::RaycastHit& hit) const;

  static void Describe(engine::TypeBuilder<SurfaceDetector>& t);

 private:
  int TerrainIndex(const engine::RaycastHit& hit) const;
  int MaterialIndex(const engine::RaycastHit& hit) const;
};

}  // namespace weapons
