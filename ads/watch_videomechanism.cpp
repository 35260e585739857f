#include "ads/watch_videomechanism.h"
#include "engine/registry.h"

#include "ads/ad_network_script.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "frame/ui_manager.h"

namespace ads {

void WatchVideomechanism::Start() {
  engine::Log::Info(engine::Log::Str("pos: ", engine::Settings::GetInt("pos")));
  engine::Settings::SetInt("pos", 0);
}

void WatchVideomechanism::check0() {
  // A second tap while the video plays would ask for a second one.
  if (videoOn) return;
  AdNetworkScript* front = AdNetworkScript::instance();
  if (!front) {
    // Without a front no video can play: the player gets the no-video notice.
    engine::Log::Warning(
        engine::Log::Str("WatchVideomechanism '", name(), "': no AdNetworkScript is running; no video to show"));
    OvrinVideoFailToLoad();
    return;
  }
  // The front keeps these after the flow; they check that this component still exists.
  engine::Ref<WatchVideomechanism> self(this);
  front->rewardGive_Delegate = [self] {
    if (auto* w = self.get()) w->RetryAgainAfterWatchedVideo();
  };
  front->ovrinVideo_FailToLoad_Delegate = [self] {
    if (auto* w = self.get()) w->OvrinVideoFailToLoad();
  };
  videoOn = true;
  front->ShowOvrinRewaredVideoAD();
}

void WatchVideomechanism::OvrinVideoFailToLoad() {
  videoOn = false;
  if (engine::GameObject* notice = noAdAvialbel.get()) {
    notice->SetActive(true);
  } else {
    engine::Log::Warning(engine::Log::Str("WatchVideomechanism '", name(), "': noAdAvialbel is not set"));
  }
  Invoke("failed", 1.f);
}

void WatchVideomechanism::RetryAgainAfterWatchedVideo() {
  videoOn = false;
  if (frame::UIManager* ui = frame::UIManager::Instance()) {
    ui->StartCoroutine(ui->LoadingScene("GP"));
  } else {
    // The player has watched the video: the retry still happens, without the loading screen.
    engine::Log::Warning(
        engine::Log::Str("WatchVideomechanism '", name(), "': no UIManager in the scene; loading \"GP\" directly"));
    engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadScene("GP");
  }
  engine::Settings::SetInt("pos", 1);
}

void WatchVideomechanism::failed() {
  if (engine::GameObject* notice = noAdAvialbel.get()) notice->SetActive(false);
  if (engine::GameObject* panel = failedPanel.get()) {
    panel->SetActive(true);
  } else {
    engine::Log::Warning(engine::Log::Str("WatchVideomechanism '", name(), "': failedPanel is not set"));
  }
}

void WatchVideomechanism::Describe(engine::TypeBuilder<WatchVideomechanism>& t) {
  OUTBREAK_FIELDS(t, noAdAvialbel, failedPanel)
      .Property<bool>("videoOn", [](const WatchVideomechanism& w) { return w.videoOn; })
      .Op("check0", &WatchVideomechanism::check0)
      .Op("OvrinVideoFailToLoad", &WatchVideomechanism::OvrinVideoFailToLoad)
      .Op("RetryAgainAfterWatchedVideo", &WatchVideomechanism::RetryAgainAfterWatchedVideo)
      .Op("failed", &WatchVideomechanism::failed);
}

}  // namespace ads
