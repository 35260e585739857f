// The failure screen's retry offer: watch a rewarded video and the gameplay scene loads again
// with the mission starting at its retry position (the stored "pos" = 1).
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"

namespace ads {

class WatchVideomechanism : public engine::Component {
 public:
  engine::Ref<engine::GameObject> noAdAvialbel;  // shown when no video can be played
  engine::Ref<engine::GameObject> failedPanel;   // shown a second after that notice

  void Start() override;

  // The retry button.
  void check0();
  void OvrinVideoFailToLoad();
  void RetryAgainAfterWatchedVideo();
  void failed();

  // True from the retry button's press until the video's result arrives.
  bool videoOn = false;

  static void Describe(engine::TypeBuilder<WatchVideomechanism>& t);
};

}  // namespace ads
