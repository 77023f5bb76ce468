#pragma once
// UserControl: the option values. Users read MyOption() when they need a
// value, so a change applies from its next use on. Each setter stores the new
// value in memory and in the save store at once, with no range check.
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

    static void SetVolume(bool value);
    static void SetBGM(bool value);
    static void SetShadow(bool value);
    static void SetSoftCollision(bool value);
    static void SetBulletStartPosition(float value);
    static void SetBulletSpeed(float value);
    static void SetBulletLoopInterval(float value);
    static void SetCameraMoveSpeed(float value);
    static void SetCameraZoomSpeed(float value);
    static void SetBlockWeight(float value);
    // The language the player picked on the options screen.
    static void SetLanguage(const std::string& value);
};

} // namespace Kelvo::Control
