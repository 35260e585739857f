// How an object looks: its material. Objects are drawn from their colliders' shapes; a
// MeshRenderer gives the colour, texture and transparency (an object with one and no collider
// is drawn as a box the size of its transform). Disable it to hide the object.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

class MeshRenderer : public Component {
 public:
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  std::string texture;       // asset name; empty: plain colour
  bool transparent = false;  // blended with what is behind (decals, fades); colour.a is its opacity
  bool castShadows = true;
  static void Describe(TypeBuilder<MeshRenderer>& t);
};

// Registers MeshRenderer.
void RegisterRenderTypes();

}  // namespace engine
