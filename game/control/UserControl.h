#pragma once
// UserControl: the option values. Users read MyOption() when they need a
// value, so a change applies from its next use on. Each setter stores the new
// value in memory and in the save store at once, with no range check, and
// returns whether the store holds it (false: logged by the store; the value
// still applies for this run).
#include "game/common/Define.h"

#include <string>

namespace Kelvo::Control {

struct OptionData {
    bool Volume = true;
    bool BGM = true;
    std::string Language;
    bool Shadow = true;
    bool SoftCollision = false;
    float BulletStartPosition = 0.0f;
    float BulletSpeed = 0.0f;
    float BulletLoopInterval = 0.0f;
    float CameraSpeed = 0.0f;
    float CameraZoom = 0.0f;
    float BlockWeight = 0.0f;
};

struct UserControl {
    // Each option from the store, or its default: on for sound, music and
    // shadows, off for soft collision, the device language, and the middle
    // of its range for each number. Needs DataStorageControl's ranges.
    // A language the player picked before is made current again.
    static void Load();
    static OptionData& MyOption();

    static bool SetVolume(bool value);
    static bool SetBGM(bool value);
    static bool SetShadow(bool value);
    static bool SetSoftCollision(bool value);
    static bool SetBulletStartPosition(float value);
    static bool SetBulletSpeed(float value);
    static bool SetBulletLoopInterval(float value);
    static bool SetCameraMoveSpeed(float value);
    static bool SetCameraZoomSpeed(float value);
    static bool SetBlockWeight(float value);
    // The language the player picked on the options screen.
    static bool SetLanguage(const std::string& value);
};

} // namespace Kelvo::Control
