#pragma once
// ParticleSystem: a small CPU particle emitter drawn as camera-facing quads
// with its material (the particle shader: alpha blended, vertex colours; an
// untextured particle is a soft round spot). Enough for explosions, fire,
// smoke and sparks.
//
// A cycle lasts m_duration seconds; while playing it emits m_rateOverTime
// particles per second plus its bursts (each at its time in the cycle) and,
// when m_loop is set, starts the next cycle at the end. Particles start at
// the object's position inside a cone of half-angle m_shapeAngle around the
// object's forward (180: every direction), and move in world space.
// Random values come from m_randomSeed, so Simulate(t) from the start gives
// the same particles every time.
//
// The system advances in Update by the frame's scaled delta time. With
// m_playOnAwake it starts afresh each time it becomes active; deactivating
// it stops it and clears its particles.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Engine {

class ParticleSystem : public Behaviour {
    VW_COMPONENT(ParticleSystem)
public:
    struct Burst {
        float time = 0;
        int32_t count = 10;
        template <class V> void Reflect(V& v) { v("time", time); v("count", count); }
    };
    // One key of the colour over life: at `time` (0 birth, 1 death) the
    // particle's colour is the start colour times `color`, blended linearly
    // between keys.
    struct ColorKey {
        float time = 0;
        Color color = Color::White();
        template <class V> void Reflect(V& v) { v("time", time); v("color", color); }
    };
    struct Particle {
        Vector3 position{0}, velocity{0};
        float age = 0, lifetime = 1, size = 1;
        Color color = Color::White();
    };

    void Play();
    // Stops emitting; living particles go on to the end of their life unless
    // clear is set.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    // Emits count particles now.
    void Emit(int count);
    // Advances by t seconds (restart: from a fresh start with the seed, as
    // if played for t seconds).
    void Simulate(float t, bool restart = true);

    bool IsPlaying() const { return m_playing; }
    // Playing, or still showing particles.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // Seconds into the current cycle.
    float CycleTime() const { return m_time; }
    // Colour of a particle at a life fraction, from the start colour and the keys.
    Color ColorAt(float lifeFraction) const;
    // The colour a particle shows now: its colour at birth times the key of its age.
    Color ColorOf(const Particle& p) const;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_duration", m_duration);
        v("m_loop", m_loop);
        v("m_playOnAwake", m_playOnAwake);
        v("m_startLifetime", m_startLifetime);
        v("m_startSpeed", m_startSpeed);
        v("m_startSize", m_startSize);
        v("m_startColor", m_startColor);
        v("m_gravityModifier", m_gravityModifier);
        v("m_drag", m_drag);
        v("m_rateOverTime", m_rateOverTime);
        v("m_bursts", m_bursts);
        v("m_shapeAngle", m_shapeAngle);
        v("m_shapeRadius", m_shapeRadius);
        v("m_colorOverLifetime", m_colorOverLifetime);
        v("m_endSize", m_endSize);
        v("m_maxParticles", m_maxParticles);
        v("m_randomSeed", m_randomSeed);
        v("m_material", m_material);
    }

    float m_duration = 5.0f;
    bool m_loop = true;
    bool m_playOnAwake = true;
    Vector2 m_startLifetime{5, 5};  // random between x and y
    Vector2 m_startSpeed{5, 5};
    Vector2 m_startSize{1, 1};
    Color m_startColor = Color::White();
    float m_gravityModifier = 0.0f;  // times 9.81 m/s² downwards
    float m_drag = 0.0f;             // fraction of speed lost per second
    float m_rateOverTime = 10.0f;
    std::vector<Burst> m_bursts;
    float m_shapeAngle = 25.0f;
    float m_shapeRadius = 0.0f;
    std::vector<ColorKey> m_colorOverLifetime;
    float m_endSize = 1.0f;  // size at death as a multiple of the start size
    int32_t m_maxParticles = 1000;
    uint32_t m_randomSeed = 0;  // 0: a seed of its own per object
    std::shared_ptr<Material> m_material;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Restart();
    void Step(float dt);
    void EmitOne();
    Color LifeKey(float lifeFraction) const;
    float Range(const Vector2& r);
    std::vector<Particle> m_particles;
    std::mt19937 m_rng;
    bool m_playing = false;
    float m_time = 0;         // in the cycle
    float m_emitCarry = 0;    // fractional particles owed by the rate
    size_t m_nextBurst = 0;
    int32_t m_systemIndex = -1;
    friend class RenderSystem;
};

} // namespace Engine
