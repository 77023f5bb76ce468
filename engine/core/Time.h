#pragma once
// Time of the current Runtime. Scaled values follow the time scale;
// unscaled ones do not. Under the virtual clock every frame lasts exactly the
// configured frame delta, so runs are frame-exact.
#include <string>

namespace Engine {

namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
// Scaled seconds since start-up (in the fixed step: fixed time).
float GetTime();
double GetTimeAsDouble();
float UnscaledTime();
double UnscaledTimeAsDouble();
float RealtimeSinceStartup();
float TimeScale();
void SetTimeScale(float scale);
int FrameCount();
// True while the fixed step runs.
bool InFixedStep();
} // namespace Time

namespace Application {
// Frames per second the window loop aims for (-1: as fast as possible).
int TargetFrameRate();
void SetTargetFrameRate(int fps);
// The device language as an English name ("English", "German", ...), read
// from the environment's locale.
const char* SystemLanguage();
// Folder under which assets/Resources lives.
const std::string& AssetRoot();
void Quit();
bool QuitRequested();
} // namespace Application

} // namespace Engine
