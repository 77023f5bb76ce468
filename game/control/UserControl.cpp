/*
 * Keeps the options in one process-wide OptionData and mirrors it in the save store. Load() fills
 * it from stored values or defaults, and the setters go through Set(), which writes memory first
 * and the store second. Both directions take their key texts from DataKey, so a value is found
 * again under the key it was saved with.
 */
#include "game/control/UserControl.h"

#include "engine/core/Time.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/save/SaveValue.h"
#include "game/control/DataStorageControl.h"
#include "game/data/DataKey.h"

namespace Kelvo::Control {

namespace {

Data::DataKey& Keys() { return *Data::DataKey::instance(); }

// T comes from the fallback, so the fallback also selects the stored type: true reads a bool, a
// range's middle a float, and the language is wrapped in std::string to read a string.
template <class T>
T Stored(const std::string& key, T fallback) {
    return Engine::LoadValue<T>(Engine::SaveStore::Current(), key).value_or(fallback);
}

// For a range of 2 to 10 this gives 2 + 8 × 0.5 = 6.
float Middle(const Define::MovementLimit& range) { return range.min + (range.max - range.min) * 0.5f; }

template <class T>
bool Set(T OptionData::*field, const std::string& key, T value) {
    UserControl::MyOption().*field = value;
    return Engine::SaveValue(Engine::SaveStore::Current(), key, value);
}

} // namespace

OptionData& UserControl::MyOption() {
    // Built on the first call. Until Load() has run, the numbers are 0 and the language is empty.
    static OptionData option;
    return option;
}

void UserControl::Load() {
    const auto& k = Keys();
    const auto& range = DataStorageControl::Option();
    // Filled apart and moved in as a whole; references from MyOption() stay valid, because the
    // static object is assigned to and not replaced.
    OptionData o;
    // Asked separately, because once the fallback is applied a stored language and the device
    // language look the same.
    const bool storedLanguage = Engine::SaveStore::Current().HasKey(k.Option_Language());
    o.Volume = Stored(k.Option_Volume(), true);
    o.BGM = Stored(k.Option_Bgm(), true);
    o.Language = Stored(k.Option_Language(), std::string(Engine::Application::SystemLanguage()));
    o.Shadow = Stored(k.Option_Shadow(), true);
    o.SoftCollision = Stored(k.Option_SoftCollision(), false);
    o.BulletStartPosition = Stored(k.Option_BulletStartPosition(), Middle(range.BulletStartPosition));
    o.BulletSpeed = Stored(k.Option_BulletSpeed(), Middle(range.BulletSpeedGuide));
    o.BulletLoopInterval = Stored(k.Option_BulletLoopInterval(), Middle(range.BulletLoopIntervalGuide));
    o.CameraSpeed = Stored(k.Option_CameraSpeed(), Middle(range.CameraMoveGuide));
    o.CameraZoom = Stored(k.Option_CameraZoom(), Middle(range.CameraZoomGuide));
    o.BlockWeight = Stored(k.Option_Blockweight(), Middle(range.BlockWeightGuide));
    MyOption() = std::move(o);
    // Only a stored choice: the device language is the localization's own start.
    if (Engine::LocalizationManager* l = Engine::LocalizationManager::Current();
        l && storedLanguage && l->Table().HasLanguage(MyOption().Language))
        l->SetLanguage(MyOption().Language);
}

// Every setter must name the key that Load() reads for the same field, otherwise the change is
// lost at the next start.
bool UserControl::SetVolume(bool v) { return Set(&OptionData::Volume, Keys().Option_Volume(), v); }
bool UserControl::SetBGM(bool v) { return Set(&OptionData::BGM, Keys().Option_Bgm(), v); }
bool UserControl::SetShadow(bool v) { return Set(&OptionData::Shadow, Keys().Option_Shadow(), v); }
bool UserControl::SetSoftCollision(bool v) { return Set(&OptionData::SoftCollision, Keys().Option_SoftCollision(), v); }
bool UserControl::SetBulletStartPosition(float v) {
    return Set(&OptionData::BulletStartPosition, Keys().Option_BulletStartPosition(), v);
}
bool UserControl::SetBulletSpeed(float v) { return Set(&OptionData::BulletSpeed, Keys().Option_BulletSpeed(), v); }
bool UserControl::SetBulletLoopInterval(float v) {
    return Set(&OptionData::BulletLoopInterval, Keys().Option_BulletLoopInterval(), v);
}
bool UserControl::SetCameraMoveSpeed(float v) { return Set(&OptionData::CameraSpeed, Keys().Option_CameraSpeed(), v); }
bool UserControl::SetCameraZoomSpeed(float v) { return Set(&OptionData::CameraZoom, Keys().Option_CameraZoom(), v); }
bool UserControl::SetBlockWeight(float v) { return Set(&OptionData::BlockWeight, Keys().Option_Blockweight(), v); }
// Stores the choice but does not switch the LocalizationManager; of the functions here, only
// Load() does that.
bool UserControl::SetLanguage(const std::string& v) { return Set(&OptionData::Language, Keys().Option_Language(), v); }

} // namespace Kelvo::Control
