// How an object looks: its mesh and material. An object is drawn from its collider's shape, or
// from a mesh of our own named by its MeshRenderer; the MeshRenderer gives the colour, texture
// and transparency (one with no collider and no mesh name is drawn as a box the size of its
// transform). Disable it to hide the object.
#pragma once

#include <memory>
#include <string>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

template <class T>
class TypeBuilder;

// A look shared by many renderers, and the physical surface it is made of ("concrete",
// "flesh"), which decides the sound and mark of a hit on it.
class Material : public Asset {
 public:
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  std::string texture;  // as MeshRenderer.texture
  float textureScale = 1.f;
  bool transparent = false;
  std::string surface;
  static void Describe(TypeBuilder<Material>& t);
};

class MeshRenderer : public Component {
 public:
  // A mesh made by the renderer, sized by the transform's scale; empty: the collider's shape,
  // or a box when there is none.
  //   "Cube"      1 m box                 "Sphere"    1 m across
  //   "Cylinder"  1 m tall, 1 m across    "Capsule"   2 m tall, 1 m across (a character's)
  //   "Quad"      1x1 m square facing -z  "Plane"     10x10 m on y=0 facing up
  //   "Crate"     1 m box, framed edges   "Door"      1 m slab with a handle on each side
  //   "Weapon"    a rifle about 0.7 m long along +z, origin at the grip
  //   "Character" a figure 1.8 m tall (body, head, arms), origin at its feet
  std::string mesh;
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  // Empty: plain colour. A texture made by the renderer ("bricks", "concrete", "asphalt",
  // "wood", "metal", "grass", "tiles", "crate", "blood", "checker";
  // 2x2 sheets of bullet holes "holes_concrete", "holes_brick", "holes_metal", "holes_wood",
  // "holes_flesh", and "scorch", all see-through round the mark) or a PNG/JPG file under the
  // content folder ("textures/wall.png"). It multiplies the colour.
  std::string texture;
  // Metres per texture tile on boxes, planes and ground, so a long wall repeats its bricks.
  float textureScale = 1.f;
  bool transparent = false;  // blended with what is behind (decals, fades); colour.a is its opacity
  // A texture that is a sheet of `sheetColumns` x `sheetRows` equal pictures shows only picture
  // `frame` on the mesh: frames count along a row from the left, rows from the bottom (v up).
  // Sizes below 1 count as 1; a frame outside the sheet wraps round.
  int sheetColumns = 1;
  int sheetRows = 1;
  int frame = 0;
  bool castShadows = true;
  // When set, its colour, texture, tiling and transparency are drawn instead of the fields above.
  std::shared_ptr<Material> material;

  Color drawnColor() const { return material ? material->color : color; }
  const std::string& drawnTexture() const { return material ? material->texture : texture; }
  float drawnTextureScale() const { return material ? material->textureScale : textureScale; }
  bool drawnTransparent() const { return material ? material->transparent : transparent; }
  static void Describe(TypeBuilder<MeshRenderer>& t);
};

// The scene's light and air; the renderer reads the first enabled one. Without one: no fog and
// the renderer's own ambient light.
class RenderSettings : public Component {
 public:
  bool fog = false;
  Color fogColor{0.53f, 0.70f, 0.90f, 1.f};  // the sky's colour at the horizon
  float fogStartDistance = 20.f;
  float fogEndDistance = 150.f;
  Color ambientLight{0.35f, 0.35f, 0.35f, 1.f};
  static void Describe(TypeBuilder<RenderSettings>& t);
};

// Registers Material, MeshRenderer and RenderSettings.
void RegisterRenderTypes();

}  // namespace engine
