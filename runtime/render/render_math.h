// The matrices of the 3D pass, column-major as OpenGL takes them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math.h"

namespace runtime::render {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

inline engine::Vec3 TransformPoint(const Mat4& a, engine::Vec3 p) {
  return {a.m[0] * p.x + a.m[4] * p.y + a.m[8] * p.z + a.m[12], a.m[1] * p.x + a.m[5] * p.y + a.m[9] * p.z + a.m[13],
          a.m[2] * p.x + a.m[6] * p.y + a.m[10] * p.z + a.m[14]};
}

// The longest of the three axes: how much `a` can stretch a length.
inline float LargestScale(const Mat4& a) {
  auto len = [&](int c) { return std::sqrt(a.m[c * 4] * a.m[c * 4] + a.m[c * 4 + 1] * a.m[c * 4 + 1] + a.m[c * 4 + 2] * a.m[c * 4 + 2]); };
  return std::max({len(0), len(1), len(2)});
}

inline Mat4 Trs(engine::Vec3 p, engine::Quat q, engine::Vec3 s) {
  using engine::Vec3;
  Vec3 x = q * Vec3::right() * s.x, y = q * Vec3::up() * s.y, z = q * Vec3::forward() * s.z;
  Mat4 r;
  float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
  std::copy(v, v + 16, r.m);
  return r;
}

// World to camera space for a camera at `p` turned by `q` (left-handed: it looks along +z).
inline Mat4 View(engine::Vec3 p, engine::Quat q) {
  using engine::Vec3;
  Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
  auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  Mat4 r;
  float v[16] = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, p), -dot(y, p), -dot(z, p), 1};
  std::copy(v, v + 16, r.m);
  return r;
}

// Camera space (+z ahead) to clip space with OpenGL's depth range.
inline Mat4 Perspective(float fovDegrees, float aspect, float nearZ, float farZ) {
  float f = 1.f / std::tan(fovDegrees * 3.14159265f / 360.f);
  Mat4 r;
  float v[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farZ + nearZ) / (farZ - nearZ), 1,
                 0, 0, -2 * farZ * nearZ / (farZ - nearZ), 0};
  std::copy(v, v + 16, r.m);
  return r;
}

// The matrix that turns normals as `m` turns surfaces: the inverse transpose of its 3x3 part
// (its cofactors over the determinant), so non-uniform scales keep normals square to faces.
inline std::array<float, 9> NormalMatrix(const Mat4& m) {
  auto a = [&](int row, int col) { return m.m[col * 4 + row]; };
  std::array<float, 9> r{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (col + 1) % 3, c1 = (col + 2) % 3;
      r[col * 3 + row] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
    }
  float det = a(0, 0) * r[0] + a(0, 1) * r[3] + a(0, 2) * r[6];
  if (std::abs(det) > 1e-12f)
    for (float& v : r) v /= det;
  return r;
}

// Where frame `frame` of a sheet of `columns` x `rows` pictures lies in texture coordinates:
// u offset, v offset, u scale, v scale. Frames run along a row, rows from v = 0 up; sizes below
// 1 count as 1 and a frame outside the sheet wraps round, so content cannot pick nothing.
inline std::array<float, 4> SheetFrame(int columns, int rows, int frame) {
  const int c = std::max(columns, 1), r = std::max(rows, 1);
  const long count = static_cast<long>(c) * r;
  const long f = ((static_cast<long>(frame) % count) + count) % count;
  return {static_cast<float>(f % c) / c, static_cast<float>(f / c) / r, 1.f / c, 1.f / r};
}

// The view's six planes (Gribb and Hartmann), each pointing inwards: a sphere wholly behind one
// of them cannot be seen.
struct Frustum {
  std::array<std::array<float, 4>, 6> planes;
  explicit Frustum(const Mat4& viewProjection) {
    auto row = [&](int r, int c) { return viewProjection.m[c * 4 + r]; };
    for (int i = 0; i < 6; ++i) {
      const int axis = i / 2;
      const float sign = i % 2 ? -1.f : 1.f;
      std::array<float, 4> p{};
      for (int c = 0; c < 4; ++c) p[c] = row(3, c) + sign * row(axis, c);
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (len > 0)
        for (float& v : p) v /= len;
      planes[i] = p;
    }
  }
  bool Sees(engine::Vec3 centre, float radius) const {
    for (const auto& p : planes)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }
};

}  // namespace runtime::render
