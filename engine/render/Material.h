#pragma once
// Material: how a surface is drawn — a shader kind, a colour, an optional
// main texture, a render queue, and named float / vector values. Materials
// are assets held by std::shared_ptr; renderers read them at draw time, so a
// change to a shared material shows on every renderer that uses it.
//
// Files (".mat", JSON):
//   {"shader": "lit|unlit|transparent|particle", "color": [r, g, b, a],
//    "mainTexture": "<resource path>", "renderQueue": 2000}
// Only "shader" is required.
#include "engine/core/Asset.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class Texture2D;

// Lit: ambient, the directional light with its shadows, point lights and the
// vertex point lights. Unlit: colour × texture. Transparent: lit, alpha
// blended, drawn back to front after every opaque object. Particle: unlit,
// alpha blended, vertex colours (particle systems).
enum class ShaderKind : int32_t { Lit = 0, Unlit = 1, Transparent = 2, Particle = 3 };

class Material : public Asset {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit);

    ShaderKind Shader() const { return m_shader; }
    void SetShader(ShaderKind s) { m_shader = s; }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    const std::shared_ptr<Texture2D>& MainTexture() const { return m_mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { m_mainTexture = std::move(t); }

    // Opaque queues (< 2500) draw first, grouped by material; higher queues
    // draw back to front. The default comes from the shader kind: 2000 for
    // lit and unlit, 3000 for transparent and particle.
    int32_t RenderQueue() const;
    void SetRenderQueue(int32_t q) { m_renderQueue = q; }
    bool IsTransparent() const { return RenderQueue() >= 2500; }

    // Named values for shaders and effects ("_Glossiness", "_EmissionColor").
    void SetFloat(const std::string& name, float v) { m_floats[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    void SetVector(const std::string& name, const Vector4& v) { m_vectors[name] = v; }
    Vector4 GetVector(const std::string& name, const Vector4& fallback = Vector4(0)) const;
    bool HasProperty(const std::string& name) const { return m_floats.count(name) || m_vectors.count(name); }

    // A new material with the same values, named like this one; not shared
    // with anything (the per-renderer copy of MeshRenderer::GetMaterial).
    std::shared_ptr<Material> Clone() const;
    void CopyPropertiesFrom(const Material& other);

    // Reads a ".mat" file. Null with a one-line reason on failure; a missing
    // main texture is such a failure.
    static std::shared_ptr<Material> LoadFile(const std::string& file, const std::string& resourcePath,
                                              std::string& error);
    // The built-in opaque white lit material, made once per process.
    static std::shared_ptr<Material> Default();

private:
    ShaderKind m_shader;
    Color m_color = Color::White();
    std::shared_ptr<Texture2D> m_mainTexture;
    int32_t m_renderQueue = -1;  // -1: the shader's default
    std::map<std::string, float> m_floats;
    std::map<std::string, Vector4> m_vectors;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::ShaderKind, {Engine::ShaderKind::Lit, "Lit"}, {Engine::ShaderKind::Unlit, "Unlit"},
              {Engine::ShaderKind::Transparent, "Transparent"}, {Engine::ShaderKind::Particle, "Particle"});
