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
// Scaled seconds since start-up: the frame's time, also inside the fixed
// step, so that a wait started from a trigger callback counts from the same
// clock as every routine runner that tests it. Single precision loses
// frames after a few minutes of play: compare times as double.
float GetTime();
double GetTimeAsDouble();
// True once scaled time has reached `target` (GetTimeAsDouble() plus a wait
// length). Every timed wait is tested this way, with a slack of 1e-7 s that
// absorbs float wait lengths and summed frame deltas, so that a 0.1 s wait
// lasts exactly six 1/60 s frames on every runner, however long the game
// has run.
bool TimeReached(double target);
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
