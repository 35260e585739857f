// Meshes built from boxes, cylinders and round shapes.
#include "runtime/render/meshes.h"

#include <cmath>
#include <functional>
#include <map>

namespace runtime::render {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

using engine::Cross;
using engine::Dot;

// A zero vector comes back as it is, which avoids dividing by zero; a triangle without area
// therefore gets a zero normal.
Vec3 Normalized(Vec3 v) {
  float len = v.magnitude();
  return len > 0 ? v * (1.f / len) : v;
}

struct Corner {
  Vec3 p, n;
  float u, v;
};

// Collects triangles, each turned to face the way its normals say.
struct Builder {
  // Corners are written out for each triangle rather than shared through indices, so neighbouring
  // faces can have different normals at the same point.
  std::vector<Vertex> out;

  void Tri(Corner a, Corner b, Corner c) {
    Vec3 face = Cross(b.p - a.p, c.p - a.p);
    // Swapping two corners reverses the cross product. Callers may therefore list corners in
    // either direction, as long as the normals point out of the shape.
    if (Dot(face, a.n + b.n + c.n) < 0) std::swap(b, c);
    for (const Corner& k : {a, b, c}) out.push_back({k.p.x, k.p.y, k.p.z, k.n.x, k.n.y, k.n.z, k.u, k.v});
  }
  // A flat rectangle about `c` spanning ±u and ±w, facing `n`, UVs 0..1 across it.
  void Quad(Vec3 c, Vec3 u, Vec3 w, Vec3 n) {
    // The corners go round the edge, so the two triangles below meet along the diagonal from p0 to
    // p2.
    Corner p0{c - u - w, n, 0, 0}, p1{c + u - w, n, 1, 0}, p2{c + u + w, n, 1, 1}, p3{c - u + w, n, 0, 1};
    Tri(p0, p1, p2);
    Tri(p0, p2, p3);
  }
  // A box of `size` about `c`, turned by `q`.
  void Box(Vec3 c, Vec3 size, Quat q = Quat::identity()) {
    Vec3 h = size * 0.5f;
    // Half the size along each axis, turned with the box: these serve both as the offsets to the
    // faces and as the spans of the faces.
    Vec3 x = q * Vec3{h.x, 0, 0}, y = q * Vec3{0, h.y, 0}, z = q * Vec3{0, 0, h.z};
    Vec3 nx = Normalized(x), ny = Normalized(y), nz = Normalized(z);
    // Opposite faces use the same spans and differ only in centre and normal; Tri puts the winding
    // right for both.
    Quad(c + x, z, y, nx);
    Quad(c - x, z, y, -nx);
    Quad(c + y, x, z, ny);
    Quad(c - y, x, z, -ny);
    Quad(c + z, x, y, nz);
    Quad(c - z, x, y, -nz);
  }
  // A closed cylinder about `c` along `axis` (unit), `length` long.
  void Cylinder(Vec3 c, Vec3 axis, float radius, float length, int segments = 16) {
    // The cross product with up shrinks to nothing as the axis nears vertical, so right is used
    // there instead. For an axis of up, `side` is right and `side2` is the cross product of the
    // two.
    Vec3 side = std::abs(axis.y) < 0.9f ? Normalized(Cross(axis, Vec3::up())) : Vec3::right();
    Vec3 side2 = Cross(axis, side);
    Vec3 top = c + axis * (length / 2), bottom = c - axis * (length / 2);
    auto ring = [&](int i) {
      float a = 2 * kPi * static_cast<float>(i) / segments;
      return side * std::cos(a) + side2 * std::sin(a);
    };
    for (int i = 0; i < segments; ++i) {
      Vec3 r0 = ring(i), r1 = ring(i + 1);
      // The last segment ends at u = 1 rather than going back to 0, otherwise the whole texture
      // would be squeezed backwards into it.
      float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
      Corner a{bottom + r0 * radius, r0, u0, 0}, b{bottom + r1 * radius, r1, u1, 0};
      Corner d{top + r0 * radius, r0, u0, 1}, e{top + r1 * radius, r1, u1, 1};
      // The wall uses the radial directions as normals, so it shades as a smooth curve, while the
      // caps below use the axis and shade flat.
      Tri(a, b, e);
      Tri(a, e, d);
      // Each segment adds one slice to both caps, fanned from the middle. Around a vertical axis
      // the ring's x and z from -1 to 1 become 0 to 1, with the centre at 0.5.
      for (auto [end, n] : {std::pair{top, axis}, std::pair{bottom, -axis}})
        Tri({end, n, 0.5f, 0.5f}, {end + r0 * radius, n, 0.5f + r0.x * 0.5f, 0.5f + r0.z * 0.5f},
            {end + r1 * radius, n, 0.5f + r1.x * 0.5f, 0.5f + r1.z * 0.5f});
    }
  }
  // A sphere of `radius` about `c`, or a capsule along y with `cylinder` between its halves.
  void Round(Vec3 c, float radius, float cylinder, int rings = 12, int segments = 16) {
    auto at = [&](int ring, int seg) {
      // Ring 0 is the top pole and the last ring the bottom one. Of 12 rings, ring 6 gives a
      // quarter turn, which is the equator.
      float theta = kPi * static_cast<float>(ring) / rings;  // from the top
      float phi = 2 * kPi * static_cast<float>(seg) / segments;
      Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vec3 p = c + n * radius;
      p.y += (ring <= rings / 2 ? 0.5f : -0.5f) * cylinder;
      return Corner{p, n, static_cast<float>(seg) / segments, 1.f - static_cast<float>(ring) / rings};
    };
    for (int ring = 0; ring < rings; ++ring)
      for (int seg = 0; seg < segments; ++seg) {
        // Each cell of the grid is split into two triangles. At the poles a whole ring falls on
        // one point, so one of the two has practically no area there.
        Tri(at(ring, seg), at(ring + 1, seg + 1), at(ring + 1, seg));
        Tri(at(ring, seg), at(ring, seg + 1), at(ring + 1, seg + 1));
        if (ring == rings / 2 - 1 && cylinder > 0) {
          // The cylinder between the halves.
          Corner a = at(ring + 1, seg), d = at(ring + 1, seg + 1);
          Corner b = a, e = d;
          b.p.y -= cylinder, e.p.y -= cylinder;
          Tri(a, e, b);
          Tri(a, d, e);
        }
      }
  }
};

// Runs `build` on an empty Builder before returning, so a lambda may safely capture its caller's
// arguments by reference.
MeshData Make(const std::function<void(Builder&)>& build, bool closed = true, bool worldUv = false) {
  Builder b;
  build(b);
  return {std::move(b.out), closed, worldUv};
}

// Parts of the rifle, in metres: origin at the grip, the muzzle along +z.
void Weapon(Builder& b) {
  // The parts run into each other along z so that no gap shows: the body covers -0.04 to 0.36, the
  // stock ends at -0.02 and the barrel starts at 0.35.
  b.Box({0, 0.06f, 0.16f}, {0.055f, 0.085f, 0.40f});                        // body
  b.Box({0, 0.05f, -0.10f}, {0.045f, 0.07f, 0.16f});                        // stock
  b.Cylinder({0, 0.075f, 0.49f}, Vec3::forward(), 0.014f, 0.28f, 10);       // barrel
  b.Cylinder({0, 0.075f, 0.40f}, Vec3::forward(), 0.024f, 0.12f, 10);       // handguard
  b.Box({0, -0.04f, 0.0f}, {0.04f, 0.12f, 0.05f}, Quat::Euler(-15, 0, 0));  // grip
  b.Box({0, -0.04f, 0.14f}, {0.035f, 0.13f, 0.06f}, Quat::Euler(10, 0, 0));  // magazine
  b.Box({0, 0.115f, 0.14f}, {0.03f, 0.03f, 0.10f});                         // sight
}

void Character(Builder& b) {
  // The centre is at half the height: 0.25 radius + 0.95 / 2 = 0.725, which puts the feet at y =
  // 0. The head then starts at 1.61 - 0.14 = 1.47, just above the body.
  b.Round({0, 0.725f, 0}, 0.25f, 0.95f);                                     // body, 0 to 1.45 m
  b.Round({0, 1.61f, 0}, 0.14f, 0.f, 10, 12);                               // head
  for (float side : {-1.f, 1.f}) b.Box({side * 0.31f, 1.08f, 0.02f}, {0.11f, 0.58f, 0.11f});  // arms
}

void Crate(Builder& b) {
  // The faces lie at 0.47 and the beams reach from 0.4 to 0.5, so the beams stand out by 0.03 and
  // the whole crate fills a 1 m box.
  b.Box({0, 0, 0}, {0.94f, 0.94f, 0.94f});
  // Beams along the twelve edges, standing out of the faces.
  const float t = 0.1f, e = 0.5f - t / 2;
  for (float s1 : {-1.f, 1.f})
    for (float s2 : {-1.f, 1.f}) {
      // Only the beams along x run the full length. The others stop at 0.4, short by one beam's
      // thickness at each end, so that no two beams overlap at a corner.
      b.Box({0, s1 * e, s2 * e}, {1, t, t});
      b.Box({s1 * e, 0, s2 * e}, {t, 1 - 2 * t, t});
      b.Box({s1 * e, s2 * e, 0}, {t, t, 1 - 2 * t});
    }
}

void Door(Builder& b) {
  b.Box({0, 0, 0}, {1, 1, 1});
  for (float side : {-1.f, 1.f}) {
    // The slab is 1 unit thick with faces at z = ±0.5. The panels, centred at 0.55 and 0.1 thick,
    // rest on them, and the handle's stem reaches from 0.5 to 1.3.
    b.Box({0.05f, 0.2f, side * 0.55f}, {0.7f, 0.42f, 0.1f});    // raised panels
    b.Box({0.05f, -0.25f, side * 0.55f}, {0.7f, 0.36f, 0.1f});
    b.Box({-0.38f, 0, side * 0.9f}, {0.05f, 0.04f, 0.8f});      // handle, standing out of the slab
    b.Box({-0.34f, 0, side * 1.25f}, {0.14f, 0.03f, 0.3f});
  }
}

// The one table behind both IsMeshName and NamedMesh, built at the first call. It holds functions,
// so a mesh costs nothing until asked for. The list of names in MeshCache::Named's warning is
// separate text and has to be kept in step by hand.
const std::map<std::string, std::function<MeshData()>>& Makers() {
  static const std::map<std::string, std::function<MeshData()>> makers = {
      {"Cube", [] { return BoxMesh(); }},
      {"Sphere", [] { return Make([](Builder& b) { b.Round({0, 0, 0}, 0.5f, 0.f); }); }},
      {"Cylinder", [] { return Make([](Builder& b) { b.Cylinder({0, 0, 0}, Vec3::up(), 0.5f, 1.f, 20); }); }},
      {"Capsule", [] { return Make([](Builder& b) { b.Round({0, 0, 0}, 0.5f, 1.f); }); }},
      {"Quad", [] { return Make([](Builder& b) { b.Quad({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vec3::back()); }, false); }},
      {"Plane",
       [] { return Make([](Builder& b) { b.Quad({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, Vec3::up()); }, false, true); }},
      {"Crate", [] { return Make(Crate); }},
      {"Door", [] { return Make(Door); }},
      {"Weapon", [] { return Make(Weapon); }},
      {"Character", [] { return Make(Character); }},
  };
  return makers;
}

}  // namespace

MeshData BoxMesh() {
  return Make([](Builder& b) { b.Box({0, 0, 0}, {1, 1, 1}); }, true, true);
}

MeshData RoundMesh(float radius, float cylinder) {
  return Make([&](Builder& b) { b.Round({0, 0, 0}, radius, cylinder); });
}

// Keeps the order of the corners, unlike Builder::Tri, so the caller's winding decides which way
// the normal points. The texture coordinates are left at 0.
void AddTriangle(std::vector<Vertex>& out, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = Normalized(Cross(b - a, c - a));
  for (Vec3 p : {a, b, c}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 0, 0});
}

bool IsMeshName(const std::string& name) { return Makers().count(name) > 0; }

MeshData NamedMesh(const std::string& name) {
  auto it = Makers().find(name);
  // Each call runs the maker again and returns a new mesh; keeping the result is up to the caller.
  return it == Makers().end() ? MeshData{} : it->second();
}

}  // namespace runtime::render
