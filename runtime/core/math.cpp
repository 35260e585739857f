/*
 * Vector, quaternion and angle arithmetic on plain values. In a product a * b the rotation b acts
 * first, and Euler, eulerAngles and LookRotation share that convention. The angle helpers stack:
 * Repeat wraps, DeltaAngle turns that into a signed shortest turn, and LerpAngle, MoveTowardsAngle
 * and SmoothDampAngle step along it. Angles go in and out in degrees and are radians inside. The
 * smoothing functions update a velocity that the caller must keep between calls, and they read the
 * frame clock when the time step is negative.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

namespace engine {

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * math::Clamp01(t); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float dist = d.magnitude();
  if (dist <= maxDelta || dist == 0.f) return target;
  return current + d / dist * maxDelta;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float m = v.magnitude();
  return m > maxLength && m > 0 ? v / m * maxLength : v;
}

float Angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the ratio slightly past 1, where acos gives NaN, hence the clamp.
  return std::acos(math::Clamp(Dot(from, to) / denom, -1.f, 1.f)) * math::kRad2Deg;
}

// Dividing by the squared length means the normal need not be a unit vector. For v = (1, 2, 0) and
// normal (0, 2, 0), dot and sq are both 4, so one whole normal is subtracted and (1, 0, 0) is
// left.
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
  float sq = normal.sqrMagnitude();
  if (sq < 1e-12f) return v;
  return v - normal * (Dot(v, normal) / sq);
}

// ------------------------------------------------------------------ rotations

Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Computes v + 2w(u x v) + 2u x (u x v), with u the vector part of q, which avoids building a
// matrix. It holds for unit quaternions; another length distorts the result.
Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Cross(u, v) * 2.f;
  return v + t * q.w + Cross(u, t);
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Quat::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quat Quat::Euler(Vec3 e) {
  auto half = [](float deg) { return deg * math::kDeg2Rad * 0.5f; };
  Quat qx{std::sin(half(e.x)), 0, 0, std::cos(half(e.x))};
  Quat qy{0, std::sin(half(e.y)), 0, std::cos(half(e.y))};
  Quat qz{0, 0, std::sin(half(e.z)), std::cos(half(e.z))};
  // Applies z first, then x, then y. eulerAngles takes the rotation apart in this same order, so
  // the two must change together.
  return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.f) return identity();
  float h = degrees * math::kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Vec3 Quat::eulerAngles() const {
  Quat q = normalized();
  // Rotation matrix entries of q = Ry * Rx * Rz.
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float sx = math::Clamp(-m12, -1.f, 1.f);
  float ex, ey, ez;
  ex = std::asin(sx);
  // Near 90 degrees of pitch cos(x) is almost zero, and both arguments of each atan2 here would
  // vanish with it, leaving y and z undefined.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: z folds into y.
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  // Brings the angle into 0..360 and turns values within 0.0001 of 360 into 0, so a rounding error
  // just below zero does not read as a full turn.
  auto wrap = [](float rad) {
    float d = math::Repeat(rad * math::kRad2Deg, 360.f);
    return d >= 360.f - 1e-4f ? 0.f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.f) return identity();
  Vec3 r = Cross(up, f).normalized();
  if (r.sqrMagnitude() == 0.f) {
    // Forward is parallel to up: any right vector will do.
    r = Cross(Vec3::forward(), f).normalized();
    if (r.sqrMagnitude() == 0.f) r = Vec3::right();
  }
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times one quaternion component, picked to be large: w for a
  // positive trace, otherwise the axis with the largest diagonal entry. A divisor near zero would
  // magnify rounding errors. For the identity matrix the trace is 3, so s is 4 and w is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite vectors have no usable cross product, so a perpendicular axis is built from right, or
  // from up when a lies along right. Half a turn about it takes a to b.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Cross(Vec3::up(), a);
    return AngleAxis(180.f, axis);
  }
  Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.f);
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * math::kRad2Deg;
}

Quat Slerp(Quat a, Quat b, float t) {
  t = math::Clamp01(t);
  float d = Dot(a, b);
  // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below about 3.6 degrees of turn, sin(theta) is too small to divide by well, so a straight
  // blend is renormalised instead.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Turns the allowed degrees into a Slerp fraction: 10 allowed out of 40 gives t = 0.25. Returning
// early on 0 avoids the division and snaps tiny remaining turns to the target.
Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

// ------------------------------------------------------------------ scalars

namespace math {

float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Using floor makes negative input wrap upwards: -30 over 360 gives 330. The clamp absorbs
// rounding, so the result can equal length itself.
float Repeat(float t, float length) {
  if (length == 0) return 0;
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

// The result is above -180 and at most 180. From 350 to 10, -340 wraps to 20; from 10 to 350, 340
// becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// The result is not wrapped: going from 350 towards 10 by at most 15 gives 365.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(current, current + d, maxDelta);
}

// A purely relative tolerance would shrink to nothing near zero, so a fixed floor of eight
// epsilons takes over for magnitudes under about 0.95.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::epsilon() * 8.f);
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
float RoundHalfEven(float v) {
  float f = std::floor(v);
  float diff = v - f;
  if (diff > 0.5f) return f + 1;
  if (diff < 0.5f) return f;
  return std::fmod(f, 2.f) == 0.f ? f : f + 1;
}

int RoundHalfEvenToInt(float v) { return static_cast<int>(RoundHalfEven(v)); }

// Follows g like a critically damped spring: v is the carried velocity, T the rough arrival time,
// S the speed limit and d the step. k approximates exp(-x) with a polynomial, which keeps long
// steps stable; T = 0.5 and d = 0.1 give x = 0.4 and k of about 0.67.
float SmoothDamp(float c, float g, float& v, float T, float S, float d) {
  if (d < 0) d = Time::deltaTime();
  T = std::max(0.0001f, T);
  float omega = 2.f / T;
  float x = omega * d;
  float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = S * T;
  float delta = Clamp(c - g, -maxChange, maxChange);
  float target = c - delta;
  float t = (v + omega * delta) * d;
  v = (v - omega * t) * k;
  float r = target + (delta + t) * k;
  // Holds when r has passed g. The step is then cut off at g with zero velocity instead of
  // swinging back.
  if ((g - c > 0.f) == (r > g)) {
    r = g;
    v = d > 0 ? (r - g) / d : 0.f;
  }
  return r;
}

float SmoothDampAngle(float c, float g, float& v, float T, float S, float d) {
  return SmoothDamp(c, c + DeltaAngle(c, g), v, T, S, d);
}

}  // namespace math

// Works on the whole vector instead of one axis at a time, so the speed limit applies to its
// length. Overshoot shows as a positive dot: r lies beyond g as seen from c.
Vec3 math::SmoothDamp(Vec3 c, Vec3 g, Vec3& v, float T, float S, float d) {
  if (d < 0) d = Time::deltaTime();
  T = std::max(0.0001f, T);
  float omega = 2.f / T;
  float x = omega * d;
  float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 delta = ClampMagnitude(c - g, S * T);
  Vec3 target = c - delta;
  Vec3 t = (v + delta * omega) * d;
  v = (v - t * omega) * k;
  Vec3 r = target + (delta + t) * k;
  if (Dot(g - c, r - g) > 0.f) {
    r = g;
    v = d > 0 ? (r - g) / d : Vec3{};
  }
  return r;
}

}  // namespace engine
