#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace Engine {

void ParticleSystem::Awake() { Restart(); }

// Play on awake starts the effect afresh at every activation, so that a
// pooled effect plays again each time it is spawned.
void ParticleSystem::OnEnable() {
    if (GetGameObject()->IsTemplate()) return;
    RenderSystem::Get().Add(this);
    if (m_playOnAwake) {
        Restart();
        m_playing = true;
    }
}

// An inactive effect keeps nothing for later: its particles are gone.
void ParticleSystem::OnDisable() {
    RenderSystem::Get().Remove(this);
    Stop(true);
}

void ParticleSystem::Restart() {
    uint32_t seed = m_randomSeed ? m_randomSeed : static_cast<uint32_t>(InstanceId() * 2654435761u + 1);
    m_rng.seed(seed);
    m_particles.clear();
    m_time = 0;
    m_emitCarry = 0;
    m_nextBurst = 0;
}

void ParticleSystem::Play() {
    if (m_playing) return;
    if (m_time >= m_duration - 1e-6f) {  // a finished cycle starts again
        m_time = 0;
        m_nextBurst = 0;
    }
    m_playing = true;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_time = 0;
    m_emitCarry = 0;
    m_nextBurst = 0;
    if (clear) m_particles.clear();
}

void ParticleSystem::Simulate(float t, bool restart) {
    if (restart) {
        Restart();
        m_playing = true;
    }
    // Fixed small steps so that a re-simulation matches a played run closely.
    const float step = 1.0f / 60.0f;
    while (t > 1e-6f) {
        float dt = std::min(step, t);
        Step(dt);
        t -= dt;
    }
}

void ParticleSystem::Update() { Step(Time::DeltaTime()); }

float ParticleSystem::Range(const Vector2& r) {
    float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(m_rng);
    return r.x + (r.y - r.x) * u;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int32_t>(m_particles.size()) >= std::max(m_maxParticles, 0)) return;
    Transform* t = GetTransform();
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // A direction in the cone around +z, uniform over the cap's area.
    float angle = glm::radians(std::clamp(m_shapeAngle, 0.0f, 180.0f));
    float cosA = std::cos(angle);
    float z = 1.0f - u(m_rng) * (1.0f - cosA);
    float phi = u(m_rng) * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 local(r * std::cos(phi), r * std::sin(phi), z);
    Vector3 dir = t->Rotation() * local;
    Particle p;
    p.position = t->Position() + dir * (m_shapeRadius * u(m_rng));
    p.lifetime = std::max(Range(m_startLifetime), 1e-3f);
    p.velocity = dir * Range(m_startSpeed);
    p.size = Range(m_startSize);
    p.color = m_startColor;
    m_particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    // New particles first, so that what this step emits ages with it.
    float duration = std::max(m_duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0 && m_playing) {
        float span = std::clamp(duration - m_time, 0.0f, remaining);
        float end = m_time + span;
        for (; m_nextBurst < m_bursts.size(); ++m_nextBurst) {
            // Bursts are kept in time order (the editor writes them so).
            const Burst& b = m_bursts[m_nextBurst];
            if (b.time > end) break;
            Emit(b.count);
        }
        m_emitCarry += m_rateOverTime * span;
        // The small allowance keeps sums of frame-sized steps from falling
        // just short of a whole particle.
        int n = static_cast<int>(m_emitCarry + 1e-4f);
        m_emitCarry -= n;
        Emit(n);
        m_time = end;
        remaining -= span;
        if (m_time >= duration - 1e-6f) {
            if (m_loop) {
                m_time = 0;
                m_nextBurst = 0;
            } else {
                m_playing = false;
            }
        }
    }

    // Age and move what is alive.
    const Vector3 g = Vector3(0, -9.81f, 0) * m_gravityModifier;
    float keep = std::max(0.0f, 1.0f - m_drag * dt);
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::ColorAt(float f) const { return m_startColor * LifeKey(f); }

Color ParticleSystem::ColorOf(const Particle& p) const { return p.color * LifeKey(p.age / p.lifetime); }

Color ParticleSystem::LifeKey(float f) const {
    Color k = Color::White();
    const auto& keys = m_colorOverLifetime;
    if (!keys.empty()) {
        if (f <= keys.front().time) k = keys.front().color;
        else if (f >= keys.back().time) k = keys.back().color;
        else
            for (size_t i = 1; i < keys.size(); ++i)
                if (f <= keys[i].time) {
                    float span = keys[i].time - keys[i - 1].time;
                    k = Color::Lerp(keys[i - 1].color, keys[i].color, span > 0 ? (f - keys[i - 1].time) / span : 1);
                    break;
                }
    }
    return k;
}

} // namespace Engine
