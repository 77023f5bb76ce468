#pragma once
// Shader global values: named ints, floats, vectors and vector arrays that
// every shader can read (the lit shader reads the vertex point lights from
// "VERTEXTLIGHT_COUNT", "VERTEXTLIGHT_POSITION" (xyz, range) and
// "VERTEXTLIGHT_COLOR"). Values belong to the current Runtime; names map to
// ids for the life of the process.
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
namespace Shader {

int PropertyToID(const std::string& name);
const std::string& IDToProperty(int id);

void SetGlobalInt(int id, int32_t v);
void SetGlobalFloat(int id, float v);
void SetGlobalVector(int id, const Vector4& v);
void SetGlobalColor(int id, const Color& c);
// The array keeps the length of its first setting; a longer array later is
// cut to it and a shorter one fills only the front (shaders have fixed-size
// arrays).
void SetGlobalVectorArray(int id, const std::vector<Vector4>& values);

inline void SetGlobalInt(const std::string& n, int32_t v) { SetGlobalInt(PropertyToID(n), v); }
inline void SetGlobalFloat(const std::string& n, float v) { SetGlobalFloat(PropertyToID(n), v); }
inline void SetGlobalVector(const std::string& n, const Vector4& v) { SetGlobalVector(PropertyToID(n), v); }
inline void SetGlobalColor(const std::string& n, const Color& c) { SetGlobalColor(PropertyToID(n), c); }
inline void SetGlobalVectorArray(const std::string& n, const std::vector<Vector4>& v) {
    SetGlobalVectorArray(PropertyToID(n), v);
}

// Unset values read as 0 / empty.
int32_t GetGlobalInt(const std::string& name);
float GetGlobalFloat(const std::string& name);
Vector4 GetGlobalVector(const std::string& name);
std::vector<Vector4> GetGlobalVectorArray(const std::string& name);

} // namespace Shader
} // namespace Engine
