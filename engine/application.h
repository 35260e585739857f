// Facts about the platform the game runs on.
#pragma once

#include <string>

namespace engine::Application {

int targetFrameRate();            // -1: as fast as the platform allows
void SetTargetFrameRate(int framesPerSecond);
bool isMobilePlatform();
std::string version();

}  // namespace engine::Application
