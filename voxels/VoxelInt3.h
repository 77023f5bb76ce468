#pragma once
// VoxelInt3: the integer coordinate of a cell, the key of the cell map.
#include <cstdint>
#include <string>

namespace MVoxels {

struct VoxelInt3 {
    int32_t x = 0, y = 0, z = 0;

    constexpr VoxelInt3() = default;
    constexpr VoxelInt3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    constexpr bool operator==(const VoxelInt3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const VoxelInt3& o) const { return !(*this == o); }

    // (x << 4) ^ (y << 2) ^ z in 32-bit two's complement: the shifts drop the
    // high bits, as they would on a 32-bit int.
    constexpr int32_t GetHashCode() const {
        auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
        return static_cast<int32_t>((u(x) << 4) ^ (u(y) << 2) ^ u(z));
    }

    // "(3, -1, 12)"
    std::string ToString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

struct VoxelInt3Hash {
    size_t operator()(const VoxelInt3& v) const { return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode())); }
};

} // namespace MVoxels
