// Frame and game time. Scaled values follow the time scale; unscaled ones do not.
#pragma once

namespace engine::Time {

float deltaTime();          // scaled; the fixed step length while inside a fixed step
float unscaledDeltaTime();
float smoothDeltaTime();
float fixedDeltaTime();     // 0.02 s unless changed
void SetFixedDeltaTime(float seconds);
float timeScale();                // the scale in effect: 0 while the clock is held
void SetTimeScale(float scale);  // negative values are taken as 0
float time();               // scaled game time since the game started
float unscaledTime();
float fixedTime();
long frameCount();
bool inFixedTimeStep();

// Holds stop the clock and the sound while any is on (an advert on screen, the window in the
// background). They sit beside the time scale and sound pause that the game sets, and never
// change them: when the last hold ends, whatever the game set last applies, even if it set it
// during the hold. Each Hold needs one Release; an unmatched Release is ignored.
void Hold();
void Release();
bool held();       // the current world's clock is held
bool soundHeld();  // sound is held (sound belongs to the process, not to a world)

}  // namespace engine::Time
