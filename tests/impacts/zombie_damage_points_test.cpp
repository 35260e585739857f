/*
 * Starts a full session on the Arena, casts a short ray at its zombie at body height and again at
 * head height, and compares the health each shot costs. Each shot gets a newly loaded scene, so
 * the second meets a zombie the first has not hurt.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_types.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "impacts/character.h"
#include "runtime/session/session.h"

namespace {

// Health a 20-damage shot costs the Arena's zombie when it strikes the first thing a ray from in
// front of it meets at `height`, as a bullet would.
int LossOfAShotAt(float height) {
  const auto dataDir = std::filesystem::temp_directory_path() / "outbreak_zombie_points_test";
  runtime::SessionOptions o;
  o.contentDir = OUTBREAK_CONTENT_DIR;
  o.dataDir = dataDir;
  o.echoLog = false;
  runtime::Session session(o, [] { app::RegisterGameTypes(); });
  EXPECT_TRUE(session.ok()) << session.error();
  EXPECT_TRUE(session.LoadScene("Arena"));
  session.Frame();
  engine::GameObject* zombie = engine::GameObject::Find("Zombie");
  auto* health = zombie ? zombie->GetComponent<impacts::Character>() : nullptr;
  // The negative results name the step that failed: -1 no zombie or no health on it, -2 nothing
  // within reach, -3 a collider with no damage handler. None of them can pass for the expected
  // loss of 20.
  if (!health) return -1;
  const engine::Vec3 p = zombie->transform().position();
  // Starts 3 units in front and aims level at the zombie's own axis.
  const engine::Vec3 from = p + zombie->transform().forward() * 3.f + engine::Vec3{0, height, 0};
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(from, p + engine::Vec3{0, height, 0} - from, hit, 5.f)) return -2;
  auto* receiver = hit.collider->gameObject().GetComponent<weapons::IDamageHandler>();
  if (!receiver) return -3;
  const int before = health->currentHealth;
  receiver->TakeDamage(weapons::DamageInfo(20.f, nullptr, nullptr, weapons::EDamageType::Impact));
  std::filesystem::remove_all(dataDir);
  return before - health->currentHealth;
}

TEST(ZombieDamagePointsTest, AHeadShotCostsMoreThanABodyShotAndBothReachTheZombiesHealth) {
  const int body = LossOfAShotAt(1.1f);
  const int head = LossOfAShotAt(1.62f);
  EXPECT_EQ(body, 20);
  EXPECT_GT(head, body);
}

}  // namespace
