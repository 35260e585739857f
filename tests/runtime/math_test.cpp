#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"

namespace {

using namespace engine;

// The damped smoothing exactly as the game's design writes it down, in double precision.
double Reference(double c, double g, double& v, double T, double S, double d) {
  T = std::max(0.0001, T);
  double omega = 2 / T;
  double x = omega * d;
  double k = 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x);
  double delta = std::clamp(c - g, -S * T, S * T);
  double gp = c - delta;
  double t = (v + omega * delta) * d;
  v = (v - omega * t) * k;
  double r = gp + (delta + t) * k;
  if ((g - c > 0 && r > g) || (g - c <= 0 && r <= g)) {
    r = g;
    v = (r - g) / d;
  }
  return r;
}

struct SmoothCase {
  float current, target, velocity, smoothTime, maxSpeed, dt;
};

TEST(DampedSmoothing, FollowsThePublishedFormulaOverManySteps) {
  const SmoothCase cases[] = {
      {0, 10, 0, 0.3f, math::kInfinity, 1 / 60.f},  // ordinary approach
      {5, -3, 2, 0.1f, math::kInfinity, 0.02f},     // moving away first
      {0, 100, 0, 1.f, 5.f, 1 / 30.f},              // speed limit
      {0, 1, 0, 0.f, math::kInfinity, 1 / 60.f},    // smooth time clamped up
      {1, 1, 0, 0.2f, math::kInfinity, 1 / 60.f},   // already there
      {0, 1, 50, 0.5f, math::kInfinity, 0.1f},      // overshoot snaps to the target
  };
  for (const SmoothCase& c : cases) {
    float cur = c.current, vel = c.velocity;
    double rc = c.current, rv = c.velocity;
    double S = std::isinf(c.maxSpeed) ? INFINITY : c.maxSpeed;
    for (int i = 0; i < 200; ++i) {
      cur = math::SmoothDamp(cur, c.target, vel, c.smoothTime, c.maxSpeed, c.dt);
      rc = Reference(rc, c.target, rv, c.smoothTime, S, c.dt);
      ASSERT_NEAR(cur, rc, 1e-3 + 1e-4 * std::fabs(rc)) << "step " << i << " from " << c.current;
      ASSERT_NEAR(vel, rv, 1e-2 + 1e-4 * std::fabs(rv)) << "step " << i << " from " << c.current;
    }
  }
}

TEST(DampedSmoothing, AngleFormTakesTheShortWayAndVectorFormSnaps) {
  float v = 0;
  float a = math::SmoothDampAngle(350, 10, v, 0.1f, math::kInfinity, 0.02f);
  EXPECT_GT(a, 350);  // through 360, not back through 180
  Vec3 vel;
  Vec3 p{0, 0, 0};
  for (int i = 0; i < 600; ++i) p = math::SmoothDamp(p, Vec3{1, 2, 3}, vel, 0.2f, math::kInfinity, 1 / 60.f);
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const std::pair<float, float> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                                          {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7, 7}};
  for (auto [in, out] : cases) EXPECT_EQ(math::RoundHalfEven(in), out) << in;
}

TEST(Angles, EulerReadBackLiesInRangeAndRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-10, -90, 45}, {80, 190, 350}, {0, 720, 0}, {-30, 0, 0}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::Euler(e).eulerAngles();
    for (float c : {back.x, back.y, back.z}) {
      EXPECT_GE(c, 0.f);
      EXPECT_LT(c, 360.f);
    }
    EXPECT_LT(Angle(Quat::Euler(back), Quat::Euler(e)), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  // Order z, then x, then y: yaw 90 turns forward into right.
  Vec3 f = Quat::Euler(0, 90, 0) * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  Vec3 up = Quat::Euler(-90, 0, 0) * Vec3::forward();
  EXPECT_NEAR(up.y, 1, 1e-5);
  EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(math::DeltaAngle(10, 350), -20, 1e-4);
}

TEST(Angles, SlerpClampsItsFraction) {
  Quat a = Quat::identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_LT(Angle(Slerp(a, b, 2.f), b), 1e-3f);
  EXPECT_LT(Angle(Slerp(a, b, -1.f), a), 1e-3f);
  EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), a), 45, 1e-2);
  Quat look = Quat::LookRotation(Vec3{1, 0, 0});
  EXPECT_NEAR(look.eulerAngles().y, 90, 1e-3);
}

// A hit effect faces out of the surface it marks: forward turned onto the hit normal, with a
// finite, unit rotation for every normal, straight back and straight up or down included.
TEST(Angles, TurningForwardOntoANormalIsFiniteForEveryNormal) {
  const Vec3 normals[] = {{0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {0.3f, -2.f, 0.5f}, {0, 0, -1e-4f}};
  for (Vec3 n : normals) {
    const Quat q = Quat::FromToRotation(Vec3::forward(), n);
    for (float c : {q.x, q.y, q.z, q.w}) ASSERT_TRUE(std::isfinite(c)) << n.x << "," << n.y << "," << n.z;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4);
    const Vec3 facing = q * Vec3::forward(), want = n.normalized();
    EXPECT_NEAR((facing - want).magnitude(), 0, 1e-4) << n.x << "," << n.y << "," << n.z;
  }
  // No normal at all (a degenerate hit): no turn rather than NaN.
  EXPECT_EQ(Quat::FromToRotation(Vec3::forward(), Vec3::zero()), Quat::identity());
}

TEST(Scalars, MoveTowardsAndApproximately) {
  EXPECT_EQ(math::MoveTowards(0, 10, 3), 3);
  EXPECT_EQ(math::MoveTowards(9, 10, 3), 10);
  EXPECT_TRUE(math::Approximately(1.f, 1.f + 1e-7f));
  EXPECT_FALSE(math::Approximately(1.f, 1.001f));
  EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4), (Vec3{0, 0, 4}));
}

}  // namespace
