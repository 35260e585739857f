// The in-game menu on the main camera: the save/load panel with its slot labels, the options
// (volume, graphics quality, resolution), the credits and a clock. Loading a slot or starting
// afresh reloads the level through the progress-line loader.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/fwd.h"
#include "engine/ui.h"

namespace menus {

class LoadScene;

class Menu : public engine::Component {
 public:
  engine::Ref<engine::Image> Obvod;   // highlight bar of the main list
  engine::Ref<engine::Image> Obvod2;  // highlight bar of the second list
  engine::Ref<LoadScene> _LoadScene;
  engine::Ref<engine::GameObject> MenuParentObject;
  engine::Ref<engine::GameObject> FoneLoad;
  engine::Ref<engine::GameObject> LoadParentObject;
  engine::Ref<engine::GameObject> OptionsParentObject;
  engine::Ref<engine::GameObject> CreditsParentObject;
  engine::Ref<engine::GameObject> SaveLoadParentObject;
  engine::Ref<engine::Slider> SliderSound;
  engine::Ref<engine::Slider> SliderGraph;
  engine::Ref<engine::Slider> SliderResolut;
  engine::Ref<engine::Text> TextTime;
  // The menu's sound player: the clip it was last given to play. Clips are named for now.
  std::string soundPlayer;
  std::string UnderLineClip;
  std::string ClickClip;
  std::vector<engine::Ref<engine::Text>> ButtonsSaved;  // slot labels, slot order

  void Start() override;
  void Update() override;

  void OnLoadGame(int num);
  void OnLoadLevel();
  void OnSaveLoad();
  void ExitSaveLoad();
  void OnOptions();
  void OnCredits();
  void OnExitCredits();
  void OnExit();
  void SaveOptions();
  // Event lists name the object that carries the Text the bar moves to.
  void OnObvodka(engine::GameObject* text);
  void OnObvodka2(engine::GameObject* text);

  // Plays the click sound.
  void Click();
  // Moves the main highlight bar back to the top of its list.
  void ResetObvod();

  static void Describe(engine::TypeBuilder<Menu>& t);

 private:
  void MoveBar(const engine::Ref<engine::Image>& bar, engine::GameObject* text, const char* operation);
  void HidePanels();
  void ShowLoading();
  void StartLoader();
};

// The Menu on the main camera (the object tagged "MainCamera"), else the scene's first Menu, or none.
Menu* MenuOnMainCamera();

// Shows or hides a referenced object; a missing one is skipped.
void Show(const engine::Ref<engine::GameObject>& object, bool shown);

}  // namespace menus
