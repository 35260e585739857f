// What the menus share: the loading screens' progress bar and percentage, the stored keys of the
// save slots, and the menu sounds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace menus {

// An asynchronous load stops at 0.9 until it switches scenes, so 0.9 already reads as full:
// progress / 0.9 clamped to [0, 1].
float LoadingFraction(float progress);
// The whole-number part of the fraction in percent followed by "%", no space: "0%", "89%", "100%".
std::string LoadingPercentText(float progress);

// The level selections' loading routine: shows `loading`, sets the time scale to 1 (a load never
// starts the next scene frozen), waits `delaySeconds` of scaled time,
// starts loading `sceneName` and, every frame until the load is done, moves `bar` and writes
// `percent`. Missing widgets are skipped; an unknown scene ends it (the scene manager logs it).
engine::Routine LoadBehindProgressBar(std::string sceneName, float delaySeconds, engine::Ref<engine::GameObject> loading,
                                      engine::Ref<engine::Slider> bar, engine::Ref<engine::Text> percent);

// The level selections' marks: marks[i] shows exactly when level i has been completed.
void ShowCompletedMarks(const std::vector<engine::Ref<engine::GameObject>>& marks);

// Stored keys of a save slot: word + slot ("LoadX2", "Saved0"), and a trigger flag "NmN" + slot +
// trigger with no separator, so slot 1 trigger 12 and slot 11 trigger 2 share "NmN112".
std::string SlotKey(std::string_view word, int slot);
std::string TriggerFlagKey(int slot, int trigger);

// Menu sounds go through here: the audio clip named `clip` plays once on the sound player of
// `owner`'s object (an AudioSource there; a flat one is added when the scene gave none). An
// empty name plays nothing; a name that is no audio clip logs a warning.
void PlayMenuSound(engine::Component& owner, const std::string& clip);
// The same, and `player` (the name of the sound player's current clip) takes the clip.
void PlayMenuSound(engine::Component& owner, std::string& player, const std::string& clip);

}  // namespace menus
