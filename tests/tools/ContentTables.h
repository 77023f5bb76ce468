#pragma once
// The content the game expects from assets/Resources, by name, shared by the
// content tests.
#include "engine/render/Texture2D.h"

#include <array>
#include <cstdlib>
#include <string>

namespace ContentTest {

inline const std::array<std::string, 10> kVehicles = {"Car1", "Car2", "Car3", "Car4", "Car5",
                                                       "Car6", "Policecar", "Bus", "Truck1", "Truck2"};
inline const std::array<std::string, 6> kPaints = {"Blue", "Green", "Modular", "Purple", "Red", "Yellow"};
inline const std::array<std::string, 5> kMaps = {"Defalut", "Bridge", "Rooftop", "Park", "Cemetery"};

inline std::string PaletteFile(const std::string& paint) {
    return std::string(VW_ASSET_ROOT) + "/Resources/Voxel/Textures/CarPalette_" + paint + ".png";
}

// Texel classes by look, so the checks hold whatever exact shades the palette uses.
inline float Luma(Engine::Color32 c) { return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.0f; }
// Near-black and neutral: rubber, not the police car's blue-black paint.
inline bool IsTyre(Engine::Color32 c) { return Luma(c) < 0.12f && std::abs(c.b - c.r) < 10; }
// Dark and clearly blue-tinted.
inline bool IsGlass(Engine::Color32 c) { return Luma(c) < 0.25f && c.b > c.r + 24; }

} // namespace ContentTest
