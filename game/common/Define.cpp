/*
 * Answers lookups on the game's enumerations: layer numbers and masks, paint materials, display
 * colours and map thumbnails. The colour rules write their result into one shared list, which the
 * index lookup then searches, so a rule has to run before the lookup that depends on it.
 */
#include "game/common/Define.h"

#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "game/control/DataControl.h"

namespace Kelvo {

namespace {
int32_t Mask(int32_t layer) {
    // Shift counts wrap to 0..31, so an unknown layer (-1) gives bit 31.
    return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
}
} // namespace

int32_t Define::LayerActiveVoxel() { return Engine::Layers::NameToLayer("ActiveVoxel"); }
int32_t Define::LayerVoxel() { return Engine::Layers::NameToLayer("Voxel"); }
int32_t Define::LayerDefalut() { return Engine::Layers::NameToLayer("Default"); }
int32_t Define::CompareLayerActiveVoxel() { return Mask(LayerActiveVoxel()); }
int32_t Define::CompareLayerVoxel() { return Mask(LayerVoxel()); }
int32_t Define::CompareLayerDefalut() { return Mask(LayerDefalut()); }

const std::string& Define::ColorLock() {
    static const std::string key = "ColorLock";
    return key;
}
const std::string& Define::BlockLock() {
    static const std::string key = "BlockLock";
    return key;
}

std::shared_ptr<Engine::Material> Define::GetColorMaterial(ColorType color) {
    if (color == ColorType::OnlyOne) color = ColorType::Blue;
    std::string name = Engine::EnumName(color);
    // A value without a member name falls back to its number, so an unnamed 9 would ask for
    // "Car_Paint_9".
    if (name.empty()) name = std::to_string(static_cast<int32_t>(color));
    return Engine::Resources::Load<Engine::Material>("Voxel/Materials/Orizin/Car_Paint_" + name);
}

Engine::Color Define::GetColorTypeToColor(ColorType color) {
    switch (color) {
    case ColorType::Blue: return {0, 0, 1, 1};
    case ColorType::Green: return {0, 1, 0, 1};
    case ColorType::Modular: return {1, 1, 1, 1};
    case ColorType::Purple: return {1, 0, 1, 1};
    case ColorType::Red: return {1, 0, 0, 1};
    case ColorType::Yellow: return {1, 0.92156863f, 0.015686275f, 1};
    // Grey stands for OnlyOne here, although GetColorMaterial gives it the Blue paint.
    case ColorType::OnlyOne: return {0.5f, 0.5f, 0.5f, 1};
    default: return {1, 1, 1, 1};
    }
}

std::vector<Define::ColorType>& Define::TempColorTypes() {
    static std::vector<ColorType> scratch;
    return scratch;
}

// The returned pointer leads to the shared list itself, so the next rule that runs changes what it
// shows; copy the list to keep it.
const std::vector<Define::ColorType>* Define::GetPassibleCarColorTypes(CarType car) {
    using C = ColorType;
    if (car == CarType::NONE) return nullptr;
    if (car == CarType::Policecar) TempColorTypes() = {C::OnlyOne};
    else TempColorTypes() = {C::Blue, C::Green, C::Modular, C::Purple, C::Red, C::Yellow};
    return &TempColorTypes();
}

void Define::GetPossibleMissileColorTypes(MissileType missile) {
    using C = ColorType;
    using M = MissileType;
    // Checked before the switch, because its default case would give an unknown value the full six
    // colours.
    if (missile < M::Acid || missile > M::Symbol) return;
    switch (missile) {
    case M::Frost:
    case M::Shadow:
    case M::Storm: TempColorTypes() = {C::OnlyOne}; break;
    case M::DumDumBullet:
    case M::Nuke:
    // Modular is left out, which shifts the later entries: Purple is at index 2 here but at 3 in
    // the full list.
    case M::Poison: TempColorTypes() = {C::Blue, C::Green, C::Purple, C::Red, C::Yellow}; break;
    default: TempColorTypes() = {C::Blue, C::Green, C::Modular, C::Purple, C::Red, C::Yellow}; break;
    }
}

void Define::TempColorTypeReset(int32_t count) {
    // Without the clamp, a count of -1 would turn into a huge size_t.
    TempColorTypes() = std::vector<ColorType>(static_cast<size_t>(std::max(count, 0)), ColorType::Blue);
}

// The index is valid only for the list as the last rule left it. A result of 0 means either the
// first entry or no match.
int32_t Define::TempColorToIndexMissileColor(ColorType color) {
    auto& t = TempColorTypes();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == color) return static_cast<int32_t>(i);
    return 0;
}

std::shared_ptr<Engine::Texture2D> Define::GetMapTextrue(MapType map) {
    const auto* data = Control::DataControl::FindMapData(map);
    return data ? data->m_texture : nullptr;
}

// per is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 gives 25.
float Define::GetRateValue(float min, float max, float per) { return (max - min) * per + min; }

} // namespace Kelvo
