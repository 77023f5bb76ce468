#pragma once
// The content the game expects from assets/Resources, by name, shared by the
// content tests.
#include <array>
#include <string>

namespace ContentTest {

inline const std::array<std::string, 10> kVehicles = {"Car1", "Car2", "Car3", "Car4", "Car5",
                                                       "Car6", "Policecar", "Bus", "Truck1", "Truck2"};
inline const std::array<std::string, 6> kPaints = {"Blue", "Green", "Modular", "Purple", "Red", "Yellow"};
inline const std::array<std::string, 5> kMaps = {"Defalut", "Bridge", "Rooftop", "Park", "Cemetery"};

inline std::string PaletteFile(const std::string& paint) {
    return std::string(VW_ASSET_ROOT) + "/Resources/Voxel/Textures/CarPalette_" + paint + ".png";
}

} // namespace ContentTest
