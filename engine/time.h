// Frame and game time. Scaled values follow the time scale; unscaled ones do not.
#pragma once

namespace engine::Time {

float deltaTime();          // scaled; the fixed step length while inside a fixed step
float unscaledDeltaTime();
float smoothDeltaTime();
float fixedDeltaTime();     // 0.02 s unless changed
void SetFixedDeltaTime(float seconds);
float timeScale();
void SetTimeScale(float scale);  // negative values are taken as 0
float time();               // scaled game time since the game started
float unscaledTime();
float fixedTime();
long frameCount();
bool inFixedTimeStep();

}  // namespace engine::Time
