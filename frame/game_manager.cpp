/*
 * Drives the shared ticks: participants put callbacks into the manager's lists, and Update and
 * FixedUpdate invoke them. Start sets the frame rate and finds the player's controller before it
 * invokes the init list, so init callbacks can rely on both. Instance serves a cached reference
 * and remembers a failed search, which keeps repeated lookups cheap. The free functions at the end
 * connect the optimizer interfaces to the lists of whichever manager Instance returns.
 */
#include "frame/game_manager.h"
#include "engine/registry.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "frame/update_optimizer.h"

namespace frame {

namespace {
engine::Ref<GameManager> gInstance;

// A search that found none holds until a dispatcher could have come (one woke, was enabled or
// went) or another scene started: on a level without one, every zombie asks each frame, and a
// search visits every component of the scene.
long gChanges = 0;
// Both start at -1, which the change count never equals, so the first lookup does search.
struct Miss {
  long changes = -1;
  long scene = -1;
} gMiss;

void NoteChange() { ++gChanges; }
}  // namespace

GameManager* GameManager::Instance() {
  if (GameManager* cached = gInstance.get()) return cached;
  const long scene = engine::SceneManager::SceneLoadCount();
  // A miss noted at change 3 in scene load 2 answers null until either number moves.
  if (gMiss.changes == gChanges && gMiss.scene == scene) return nullptr;
  gInstance = engine::FindObjectOfType<GameManager>();
  if (!gInstance) gMiss = {gChanges, scene};
  return gInstance.get();
}

void GameManager::Awake() {
  NoteChange();
  // The first manager to wake takes the cache; a later one gets in only when the cached one is
  // gone.
  if (!gInstance) gInstance = this;
}

void GameManager::OnEnable() { NoteChange(); }
void GameManager::OnDestroy() { NoteChange(); }

void GameManager::Start() { InitAllBehavior(); }

void GameManager::InitAllBehavior() {
  if (initialised_) return;  // the list runs once
  initialised_ = true;
  Mobile = engine::Application::isMobilePlatform();
  engine::Application::SetTargetFrameRate(60);
  // Reset first, so that it stays null without a Player, a registered type or a matching
  // component.
  Controller = nullptr;
  if (engine::Transform* player = Player.get()) {
    // The controller type belongs to the locomotion code; find it by its registered name.
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("ControllerInputManager");
    // The type may be unregistered or have no instance test; either case skips the search.
    if (type && type->isInstance) {
      for (const auto& c : player->gameObject().components()) {
        if (!c->destroyed() && type->isInstance(*c)) {
          Controller = c.get();
          break;
        }
      }
    }
  }
  m_InitAllBehavior.Invoke();
}

void GameManager::Update() { m_TickUpdate.Invoke(); }
void GameManager::FixedUpdate() { m_FixedTickUpdate.Invoke(); }

void GameManager::SetControlls(bool) {}

void GameManager::SetPlayerPosition(engine::Transform* t) {
  engine::Transform* player = Player.get();
  if (!player || !t) {
    engine::Log::Warning(engine::Log::Str("GameManager '", name(), "': SetPlayerPosition needs ",
                                          player ? "a target transform" : "a Player"));
    return;
  }
  player->SetPositionAndRotation(t->position(), t->rotation());
}

void GameManager::TimeScale(float time) { engine::Time::SetTimeScale(time); }

void GameManager::GoogleAnalytic(std::string str) { engine::Log::Info(str); }

void GameManager::Describe(engine::TypeBuilder<GameManager>& t) {
  // The three lists are published as counts of live entries, so a destroyed participant drops out
  // of the number before it is swept from the list.
  OUTBREAK_FIELDS(t, Player, Mobile, Controller)
      .Property<int>("m_InitAllBehavior", [](const GameManager& g) { return static_cast<int>(g.m_InitAllBehavior.size()); })
      .Property<int>("m_TickUpdate", [](const GameManager& g) { return static_cast<int>(g.m_TickUpdate.size()); })
      .Property<int>("m_FixedTickUpdate",
                     [](const GameManager& g) { return static_cast<int>(g.m_FixedTickUpdate.size()); })
      .Op("SetControlls", &GameManager::SetControlls)
      .Op("SetPlayerPosition", &GameManager::SetPlayerPosition)
      .Op("TimeScale", &GameManager::TimeScale)
      .Op("GoogleAnalytic", &GameManager::GoogleAnalytic);
}

// ------------------------------------------------------------------ tick registration

// Registration looks the dispatcher up each time and does nothing without one.
void AddTick(Callback cb) {
  if (GameManager* gm = GameManager::Instance()) gm->m_TickUpdate.Add(cb);
}
// A removal made during Update changes a copy, so a live participant further down the running list
// still gets this frame's tick.
void RemoveTick(Callback cb) {
  if (GameManager* gm = GameManager::Instance()) gm->m_TickUpdate.Remove(cb);
}
void AddFixedTick(Callback cb) {
  if (GameManager* gm = GameManager::Instance()) gm->m_FixedTickUpdate.Add(cb);
}
void RemoveFixedTick(Callback cb) {
  if (GameManager* gm = GameManager::Instance()) gm->m_FixedTickUpdate.Remove(cb);
}

// Remove matches by target, function and owner, so TickCallback has to build an equal callback for
// both calls or the entry would stay registered.
void IUpdateOptimizer::AddUpdate() { AddTick(TickCallback()); }
void IUpdateOptimizer::RemoveUpdate() { RemoveTick(TickCallback()); }
void IFixedUpdateOptimizer::AddFixedUpdate() { AddFixedTick(FixedTickCallback()); }
void IFixedUpdateOptimizer::RemoveFixedUpdate() { RemoveFixedTick(FixedTickCallback()); }

}  // namespace frame
