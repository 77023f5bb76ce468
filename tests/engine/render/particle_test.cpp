#include "RenderFixture.h"

#include "engine/render/LightTween.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;
using RenderTest::RenderFixture;

class Particles : public RenderFixture {
protected:
    ParticleSystem* Make(bool playOnAwake = false) {
        auto* go = GameObject::Create("Fx");
        go->SetActive(false);  // fields first, then Awake
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->m_playOnAwake = playOnAwake;
        ps->m_startLifetime = {1, 1};
        ps->m_duration = 2;
        ps->m_rateOverTime = 0;
        ps->m_randomSeed = 7;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(Particles, RateAndBurstsOverACycleThenLoopOrStop) {
    ParticleSystem* ps = Make();
    ps->m_rateOverTime = 30;
    ps->m_bursts = {{0.0f, 5}, {1.5f, 10}};
    ps->m_loop = false;
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    ps->Simulate(0.5f, false);
    // The burst at 0 plus half a second of 30 per second, all still alive.
    EXPECT_EQ(ps->ParticleCount(), 5 + 15);
    ps->Simulate(1.25f, false);  // t = 1.75: the first 20 died at 1 s and 1.5 s
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_NEAR(ps->ParticleCount(), 10 + 30, 1);  // burst at 1.5 s + the last second of rate
    ps->Simulate(0.5f, false);  // past the end of a one-shot cycle
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(1.0f, false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // Looping: the bursts come again each cycle.
    ps->m_loop = true;
    ps->m_rateOverTime = 0;
    ps->Play();
    ps->Simulate(2.1f, false);
    EXPECT_TRUE(ps->IsPlaying());
    // The first cycle's late burst lives on; the second cycle's first burst joined it.
    EXPECT_EQ(ps->ParticleCount(), 10 + 5);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop(true);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, PlayOnAwakeRunsWithTheFrameAndCapsAtMax) {
    auto* go = GameObject::Create("Fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->m_rateOverTime = 600;
    ps->m_maxParticles = 25;
    go->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    runtime.RunFrames(6);  // 0.1 s at 600 per second would be 60
    EXPECT_EQ(ps->ParticleCount(), 25);

    // A pooled one-shot effect: going inactive clears it, and each
    // activation plays it again from the start.
    ps->m_loop = false;
    ps->m_duration = 0.1f;
    ps->m_rateOverTime = 0;
    ps->m_bursts = {{0, 4}};
    ps->m_startLifetime = {0.05f, 0.05f};
    for (int round = 0; round < 2; ++round) {
        go->SetActive(false);
        EXPECT_FALSE(ps->IsAlive());
        go->SetActive(true);
        runtime.Frame();
        EXPECT_EQ(ps->ParticleCount(), 4) << round;
        runtime.RunFrames(10);
        EXPECT_FALSE(ps->IsAlive()) << round;
    }
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    ParticleSystem* a = Make();
    ParticleSystem* b = Make();
    for (ParticleSystem* p : {a, b}) {
        p->m_startSpeed = {1, 9};
        p->m_startSize = {0.1f, 0.5f};
        p->m_shapeAngle = 180;
        p->m_bursts = {{0, 40}};
    }
    a->Simulate(0.4f);
    b->Simulate(0.1f);
    b->Simulate(0.4f);  // a restart forgets the first run
    ASSERT_EQ(a->ParticleCount(), 40);
    ASSERT_EQ(b->ParticleCount(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
        EXPECT_EQ(a->Particles()[i].size, b->Particles()[i].size);
    }
    b->m_randomSeed = 8;
    b->Simulate(0.4f);
    EXPECT_NE(a->Particles()[0].position, b->Particles()[0].position);
}

TEST_F(Particles, ColourOverLifeBlendsBetweenKeys) {
    ParticleSystem* ps = Make();
    ps->m_startColor = {1, 1, 1, 1};
    ps->m_colorOverLifetime = {{0.0f, {1, 1, 0, 1}}, {0.5f, {1, 0, 0, 1}}, {1.0f, {0, 0, 0, 0}}};
    EXPECT_EQ(ps->ColorAt(0), Color(1, 1, 0, 1));
    EXPECT_EQ(ps->ColorAt(0.25f), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ps->ColorAt(0.75f), Color(0.5f, 0, 0, 0.5f));

    // Drawn as one camera-facing batch of quads with those colours.
    MakeCamera({0, 0, -10}, {0, 0, 0});
    ps->m_bursts = {{0, 3}};
    ps->m_startSpeed = {0, 0};
    ps->Simulate(0.25f);
    detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
    ASSERT_EQ(p.particleBatches.size(), 1u);
    ASSERT_EQ(p.particleBatches[0].vertices.size(), 12u);
    EXPECT_EQ(p.particleBatches[0].vertices[0].color, Color(1, 0.5f, 0, 1));
    // A particle keeps the start colour it was born with.
    ps->m_startColor = {0, 0, 1, 1};
    p = RenderSystem::Get().BuildPacket(*Camera::Main());
    EXPECT_EQ(p.particleBatches[0].vertices[0].color, Color(1, 0.5f, 0, 1));
    // Facing the camera: the quad lies in the camera's x-y plane.
    EXPECT_FLOAT_EQ(p.particleBatches[0].vertices[0].position.z, p.particleBatches[0].vertices[2].position.z);
}

TEST_F(Particles, LightIntensityTweensAndStopsWithTheLight) {
    Light* l = MakeSun({0, -1, 0}, LightShadows::None);
    l->m_intensity = 0;
    auto t = Tweens::Intensity(l, 2.0f, 0.5f);
    runtime.RunFrames(16);
    EXPECT_GT(l->m_intensity, 0.5f);
    EXPECT_LT(l->m_intensity, 2.0f);
    runtime.RunFrames(30);
    EXPECT_FLOAT_EQ(l->m_intensity, 2.0f);

    auto u = Tweens::Intensity(l, 0.0f, 1.0f);
    runtime.Frame();
    Destroy(l->GetGameObject());
    runtime.RunFrames(3);  // must not touch the destroyed light
    EXPECT_FALSE(u->IsPlaying());
}

TEST_F(Particles, ParticlesBehindGlassDrawBeforeItAndThoseInFrontAfter) {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    auto* pane = GameObject::Create("Pane");
    pane->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateQuad());
    pane->AddComponent<MeshRenderer>()->SetSharedMaterial(glass);
    // A stream of sparks from z = -5 through the pane at z = 0 to z = +5.
    ParticleSystem* ps = Make();
    ps->GetTransform()->SetPosition({0, 0, -5});
    ps->GetTransform()->SetRotation(LookRotation({0, 0, 1}));
    ps->m_shapeAngle = 0;
    ps->m_shapeRadius = 0;
    ps->m_startSpeed = {0.5f, 10};
    ps->m_startSize = {0.1f, 0.1f};
    ps->m_rateOverTime = 200;
    ps->m_material = std::make_shared<Material>(ShaderKind::Particle);
    ps->Play();
    ps->Simulate(0.99f, false);

    detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
    ASSERT_EQ(p.transparent.size(), 3u);
    EXPECT_GE(p.transparent[0].particles, 0);
    EXPECT_GE(p.transparent[1].batch, 0);
    EXPECT_GE(p.transparent[2].particles, 0);
    auto depths = [&](int item) {
        std::vector<float> z;
        const auto& v = p.particleBatches[p.transparent[item].particles].vertices;
        for (size_t i = 0; i < v.size(); i += 4) z.push_back((v[i].position.z + v[i + 2].position.z) / 2);
        return z;
    };
    std::vector<float> behind = depths(0), before = depths(2);
    ASSERT_FALSE(behind.empty());
    ASSERT_FALSE(before.empty());
    EXPECT_GT(*std::min_element(behind.begin(), behind.end()), 0.0f);
    EXPECT_LT(*std::max_element(before.begin(), before.end()), 0.0f);
    EXPECT_EQ(behind.size() + before.size(), static_cast<size_t>(ps->ParticleCount()));
    // Far to near within each part.
    EXPECT_TRUE(std::is_sorted(behind.rbegin(), behind.rend()));
}
