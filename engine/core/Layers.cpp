/*
 * Keeps one table of 32 layer names for the whole program and turns names into indices and bit
 * masks. An unnamed layer holds an empty string.
 */
#include "engine/core/Layers.h"

#include <array>

namespace Engine {
namespace {
std::array<std::string, 32>& Table() {
    static std::array<std::string, 32> t = [] {
        std::array<std::string, 32> a;
        a[0] = "Default"; a[1] = "TransparentFX"; a[2] = "Ignore Raycast"; a[4] = "Water"; a[5] = "UI";
        a[8] = "Voxel"; a[9] = "ActiveVoxel";
        return a;
    }();
    return t;
}
} // namespace

int Layers::NameToLayer(const std::string& name) {
    // Without this test an empty name would match the first unnamed slot, layer 3 by default.
    if (name.empty()) return -1;
    auto& t = Table();
    for (int i = 0; i < 32; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Table()[static_cast<size_t>(layer)];
}
void Layers::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Table()[static_cast<size_t>(layer)] = name;
}
int Layers::GetMask(std::initializer_list<const char*> names) {
    int m = 0;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // Water (4) and UI (5) give 16 | 32 = 48. An unknown name yields -1, which must not be
        // used as a shift count.
        if (l >= 0) m |= 1 << l;
    }
    return m;
}

} // namespace Engine
