// The main menu: play (to the level selection) and the two store pages.
#pragma once

#include "engine/object.h"
#include "engine/fwd.h"

namespace menus {

class MainMenuManager : public engine::Component {
 public:
  void Start() override;

  void PlayButton();
  // The maker's developer page and this game's page; their addresses are the configuration's
  // "store.developer_page" and "store.game_page".
  void MoreApps();
  void RateUS();
  void PrivacyPolicy();

  static void Describe(engine::TypeBuilder<MainMenuManager>& t);

 private:
  void OpenStorePage(const char* key);
};

}  // namespace menus
