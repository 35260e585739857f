#include "autoplay/aim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace autoplay {
namespace {

using engine::Vec2;
using engine::Vec3;

Vec3 Heading(float yawDegrees) {
  const float r = yawDegrees / engine::math::kRad2Deg;
  return {std::sin(r), 0, std::cos(r)};
}

TEST(AutoplayAim, ErrorTakesTheShortWayRoundAndReadsUpAsPositive) {
  struct Case {
    float viewYaw;
    Vec3 toTarget;
    Vec2 error;
  } cases[] = {
      {0, {1, 0, 1}, {45, 0}},
      {0, {-1, 0, 1}, {-45, 0}},
      {170, Heading(-170), {20, 0}},   // across the ±180 seam
      {-170, Heading(170), {-20, 0}},
      {0, {0, 1, 1}, {0, 45}},
      {0, {0, -1, 1}, {0, -45}},
      {0, {0, 0, 0}, {0, 0}},          // no direction: nothing to turn
  };
  for (const Case& c : cases) {
    const Vec2 e = AimError(Heading(c.viewYaw), c.toTarget);
    EXPECT_NEAR(e.x, c.error.x, 1e-3f) << "view yaw " << c.viewYaw;
    EXPECT_NEAR(e.y, c.error.y, 1e-3f) << "view yaw " << c.viewYaw;
  }
}

TEST(AutoplayAim, LookInputIsBoundedAndScaledBySensitivity) {
  const LookTuning tuning;
  // Small errors: a part of them; big ones: the per-frame limit; the sensitivity divides.
  EXPECT_NEAR(LookToward(Heading(0), Heading(10), 1).x, 10 * tuning.gain, 1e-3f);
  EXPECT_NEAR(LookToward(Heading(0), Heading(-120), 1).x, -tuning.mostDegrees, 1e-3f);
  EXPECT_NEAR(LookToward(Heading(0), Heading(10), 2).x, 5 * tuning.gain, 1e-3f);
  EXPECT_GT(LookToward(Heading(0), {0, 1, 3}, 1).y, 0);
  const Vec2 none = LookToward(Heading(0), Heading(30), 0);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

// The view follows the look input through the controller's smoothing; the bot's input must
// settle on the target without swinging past it.
TEST(AutoplayAim, ASmoothedViewSettlesOnTheTargetWithoutOvershoot) {
  for (const float target : {90.f, -150.f, 179.f, 5.f}) {
    float commanded = 0, view = 0, worst = 0;
    for (int frame = 0; frame < 90; ++frame) {
      commanded += LookToward(Heading(view), Heading(target), 1).x;
      view += (commanded - view) * 0.721f;  // the controller's slerp per step
      worst = std::max(worst, (view - target) * (target > 0 ? 1.f : -1.f));
    }
    EXPECT_NEAR(view, target, 0.5f) << target;
    EXPECT_LT(worst, 2.f) << target;
  }
}

TEST(AutoplayAim, StickPointsTheWayRelativeToTheView) {
  struct Case {
    float viewYaw;
    Vec3 toTarget;
    Vec2 stick;
  } cases[] = {
      {0, {0, 0, 5}, {0, 1}},
      {0, {5, 0, 0}, {1, 0}},
      {0, {0, 0, -5}, {0, -1}},
      {90, {5, 0, 0}, {0, 1}},
      {90, {0, 0, 5}, {-1, 0}},
      {0, {0, 3, 0}, {0, 0}},  // straight up: no way on the ground
  };
  for (const Case& c : cases) {
    const Vec2 s = MoveToward(Heading(c.viewYaw), c.toTarget);
    EXPECT_NEAR(s.x, c.stick.x, 1e-3f) << c.viewYaw;
    EXPECT_NEAR(s.y, c.stick.y, 1e-3f) << c.viewYaw;
  }
}

TEST(AutoplayAim, TargetIsTheNearestVisibleZombieInRange) {
  const Vec3 eye{0, 1.6f, 0};
  const std::vector<Sighting> zombies = {
      {{0, 1.4f, 12}, true},
      {{0, 1.4f, 4}, false},  // nearer, behind a wall
      {{3, 1.4f, 8}, true},
      {{0, 1.4f, 40}, true},  // out of range
  };
  EXPECT_EQ(ChooseTarget(eye, zombies, 15), 2);
  EXPECT_EQ(ChooseTarget(eye, zombies, 5), -1);
  EXPECT_EQ(ChooseTarget(eye, {}, 15), -1);
  EXPECT_EQ(ChooseTarget(eye, {{{0, 1.4f, 40}, true}}, 15), -1);
}

TEST(AutoplayAim, NextCornerSkipsTheStartAndCornersReached) {
  const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 5}, {3, 0, 9}};
  EXPECT_EQ(NextCorner(path, {0, 0, 0}, 0.6f), 1);
  EXPECT_EQ(NextCorner(path, {0, 5, 4.8f}, 0.6f), 2);  // height does not count
  EXPECT_EQ(NextCorner(path, {3, 0, 9}, 0.6f), 2);     // at the end: the end
  EXPECT_EQ(NextCorner(path, {2.8f, 0, 8.8f}, 0.6f), 2);  // not back to a corner passed
  EXPECT_EQ(NextCorner({}, {0, 0, 0}, 0.6f), -1);
}

TEST(AutoplayAim, WalkBendsRoundZombiesInTheWay) {
  const Vec3 me{0, 0, 0};
  const Vec3 ahead{0, 0, 10};
  // No zombie near: straight on.
  Vec3 way = AvoidingZombies(me, ahead, {{0, 0, 20}}, 5);
  EXPECT_NEAR(way.x, 0, 1e-4f);
  EXPECT_GT(way.z, 0);
  // One right in the way: it steps to a side instead of standing still.
  way = AvoidingZombies(me, ahead, {{0, 0, 1.5f}}, 5);
  EXPECT_GT(std::fabs(way.x), 0.5f);
  // One ahead on the right: it bears left.
  way = AvoidingZombies(me, ahead, {{1, 0, 2}}, 5);
  EXPECT_LT(way.x, 0);
}

}  // namespace
}  // namespace autoplay
