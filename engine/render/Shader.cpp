/*
 * Maps property names to integer ids and stores global shader values under those ids. Names live
 * in one process-wide table, while values come from the current RenderSystem, so an id stays
 * usable when the Runtime changes. Setters create a missing slot; getters go through Find and fall
 * back to zero or empty.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/detail/ShaderGlobals.h"

#include <unordered_map>

namespace Engine {
namespace Shader {
namespace {
// Names to ids for the life of the process, like the component registry:
// ids handed out once stay valid for every Runtime.
struct NameTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
NameTable& Names() {
    static NameTable t;
    return t;
}
RenderSystem::Globals& G() { return RenderSystem::Get().ShaderGlobals(); }
} // namespace

int PropertyToID(const std::string& name) {
    NameTable& t = Names();
    // The new id is the index the name is about to take in names, so the push_back must follow
    // each fresh insert to keep both containers aligned.
    auto [it, fresh] = t.ids.try_emplace(name, static_cast<int>(t.names.size()));
    if (fresh) t.names.push_back(name);
    return it->second;
}

const std::string& IDToProperty(int id) {
    static const std::string none;
    NameTable& t = Names();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : none;
}

// Int and float setters fill both fields, so a value can be read as either type: a float set to
// 2.7 reads as int 2.
void SetGlobalInt(int id, int32_t v) { G().values[id].i = v; G().values[id].f = static_cast<float>(v); }
void SetGlobalFloat(int id, float v) { G().values[id].f = v; G().values[id].i = static_cast<int32_t>(v); }
void SetGlobalVector(int id, const Vector4& v) { G().values[id].v = v; }
void SetGlobalColor(int id, const Color& c) { G().values[id].v = Vector4(c.r, c.g, c.b, c.a); }

void SetGlobalVectorArray(int id, const std::vector<Vector4>& values) {
    auto& slot = G().values[id];
    // A separate flag, not array.empty(), marks the first setting, so an empty first array also
    // fixes the length, at 0.
    if (!slot.hasArray) {
        slot.array = values;
        slot.hasArray = true;
        return;
    }
    for (size_t i = 0; i < slot.array.size() && i < values.size(); ++i) slot.array[i] = values[i];
}

namespace {
const RenderSystem::Globals::Value* Find(const std::string& name) {
    auto& g = G();
    // Uses find rather than operator[], so reading an unset global adds no value slot, though
    // PropertyToID still registers the name.
    auto it = g.values.find(PropertyToID(name));
    return it == g.values.end() ? nullptr : &it->second;
}
} // namespace

int32_t GetGlobalInt(const std::string& n) { auto* v = Find(n); return v ? v->i : 0; }
float GetGlobalFloat(const std::string& n) { auto* v = Find(n); return v ? v->f : 0.0f; }
Vector4 GetGlobalVector(const std::string& n) { auto* v = Find(n); return v ? v->v : Vector4(0); }
std::vector<Vector4> GetGlobalVectorArray(const std::string& n) {
    auto* v = Find(n);
    return v ? v->array : std::vector<Vector4>{};
}

} // namespace Shader
} // namespace Engine
