/*
 * Holds the values that describe a surface and builds materials from JSON files. LoadFile checks
 * each field before using it and gives up at the first problem, so a caller gets either a complete
 * material or null with the reason. Clone and CopyPropertiesFrom copy the values but share the
 * texture, and Default hands out one shared instance.
 */
#include "engine/render/Material.h"

#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>

namespace Engine {

Material::Material(ShaderKind shader) : m_shader(shader) {}

int32_t Material::RenderQueue() const {
    // Zero or more is an explicit queue and wins over the shader kind: a lit material set to 2600
    // counts as transparent, since IsTransparent() looks at this result.
    if (m_renderQueue >= 0) return m_renderQueue;
    return m_shader == ShaderKind::Transparent || m_shader == ShaderKind::Particle ? 3000 : 2000;
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

Vector4 Material::GetVector(const std::string& name, const Vector4& fallback) const {
    auto it = m_vectors.find(name);
    return it == m_vectors.end() ? fallback : it->second;
}

// The name is not copied, which is why Clone() sets it separately. A new property field must be
// added here, or clones will lose it.
void Material::CopyPropertiesFrom(const Material& o) {
    m_shader = o.m_shader;
    m_color = o.m_color;
    m_mainTexture = o.m_mainTexture;
    m_renderQueue = o.m_renderQueue;
    m_floats = o.m_floats;
    m_vectors = o.m_vectors;
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(m_shader);
    m->CopyPropertiesFrom(*this);
    m->SetName(Name());
    return m;
}

std::shared_ptr<Material> Material::Default() {
    // Every caller gets the same object, so changing it changes the default everywhere; use
    // Clone() for a private one.
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>(ShaderKind::Lit);
        d->SetName("Default-Material");
        return d;
    }();
    return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& file, const std::string& resourcePath,
                                             std::string& error) {
    std::string text;
    if (!Resources::ReadFile(file, text)) { error = file + ": cannot read the file"; return nullptr; }
    // With exceptions turned off, bad syntax comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) { error = file + ": not a JSON object"; return nullptr; }
    auto fail = [&](const std::string& field, const std::string& why) {
        error = file + ": \"" + field + "\": " + why;
        return nullptr;
    };
    // Unknown fields are errors, so a misspelt "colour" is reported instead of being ignored.
    for (auto& [k, _] : j.items())
        if (k != "shader" && k != "color" && k != "mainTexture" && k != "renderQueue")
            return fail(k, "no such field (shader, color, mainTexture, renderQueue)");

    auto it = j.find("shader");
    if (it == j.end() || !it->is_string()) return fail("shader", "required: lit, unlit, transparent or particle");
    std::string s = it->get<std::string>();
    ShaderKind kind;
    if (s == "lit") kind = ShaderKind::Lit;
    else if (s == "unlit") kind = ShaderKind::Unlit;
    else if (s == "transparent") kind = ShaderKind::Transparent;
    else if (s == "particle") kind = ShaderKind::Particle;
    else return fail("shader", "'" + s + "' is not lit, unlit, transparent or particle");
    auto m = std::make_shared<Material>(kind);

    if ((it = j.find("color")) != j.end()) {
        const auto& c = *it;
        if (!c.is_array() || c.size() < 3 || c.size() > 4) return fail("color", "expected [r, g, b] or [r, g, b, a]");
        // Alpha starts at 1, so [r, g, b] gives an opaque colour.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < c.size(); ++i) {
            if (!c[i].is_number()) return fail("color", "expected numbers");
            f[i] = c[i].get<float>();
        }
        m->SetColor(Color(f[0], f[1], f[2], f[3]));
    }
    // An explicit null means the same as leaving the field out: no texture.
    if ((it = j.find("mainTexture")) != j.end() && !it->is_null()) {
        if (!it->is_string()) return fail("mainTexture", "expected a resource path");
        auto tex = Resources::Load<Texture2D>(it->get<std::string>());
        if (!tex) return fail("mainTexture", "texture '" + it->get<std::string>() + "' not found");
        m->SetMainTexture(tex);
    }
    if ((it = j.find("renderQueue")) != j.end()) {
        // The range is tested in 64 bits, before narrowing; 4294967296 would otherwise pass as 0.
        // A number written 2000.0 is a float to the parser and is refused.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 5000)
            return fail("renderQueue", "expected a whole number from 0 to 5000");
        m->SetRenderQueue(it->get<int32_t>());
    }
    return m;
}

} // namespace Engine
