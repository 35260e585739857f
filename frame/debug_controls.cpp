/*
 * Shows or hides an object's children according to a stored integer setting, where any value but 0
 * means on.
 */
#include "frame/debug_controls.h"

#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/settings.h"

namespace frame {

bool DebugControls::shown() { return engine::Settings::GetInt(engine::Settings::kDebugControlsKey) != 0; }

void DebugControls::OnEnable() {
  const bool show = shown();
  // Only the children are switched; the object itself stays active, so its next enabling reads the
  // setting again.
  for (engine::Transform* child : transform().children()) child->gameObject().SetActive(show);
}

void DebugControls::Describe(engine::TypeBuilder<DebugControls>& t) {
  t.Property("shown", std::function<bool(const DebugControls&)>([](const DebugControls&) { return shown(); }));
}

}  // namespace frame
