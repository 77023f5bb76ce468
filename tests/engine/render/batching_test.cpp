#include "RenderFixture.h"

#include "engine/render/Primitive.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <functional>
#include <tuple>

using namespace Engine;
using RenderTest::RenderFixture;

class Batching : public RenderFixture {
protected:
    void SetUp() override {
        MakeCamera({0, 20, -60}, {0, 0, 0});
        red->SetColor({1, 0, 0, 1});
        blue->SetColor({0, 0, 1, 1});
    }
    std::shared_ptr<Mesh> cube = Mesh::CreateCube();
    std::shared_ptr<Material> red = std::make_shared<Material>(), blue = std::make_shared<Material>();
};

TEST_F(Batching, ThousandCubesInTwoMaterialsAreTwoDrawCalls) {
    // Spaced out so that none hides another. First all sharing one cube
    // mesh, then each with its own copy whose every uv is one texel (what
    // every voxel of a model is): both are two instanced calls.
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 1000; ++i) {
        Vector3 p(float(i % 10) * 2 - 10, float(i / 100) * 2, float(i / 10 % 10) * 2 - 10);
        rs.push_back(MakeObject(cube, i % 2 ? red : blue, p));
    }
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 2);
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 1000);

    for (int i = 0; i < 1000; ++i) {
        auto copy = cube->Clone();
        copy->SetUV(std::vector<Vector2>(copy->VertexCount(), Vector2(i / 1000.0f, 0.5f)));
        rs[i]->GetComponent<MeshFilter>()->SetSharedMesh(copy);
    }
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 2);
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 1000);

    detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
    ASSERT_EQ(p.opaque.size(), 2u);
    for (const auto& b : p.opaque) EXPECT_TRUE(b.instanceUV);
    // Each instance carries its own texel.
    bool found = false;
    for (const auto& b : p.opaque)
        for (const auto& in : b.instances) found |= in.uv == Vector2(999 / 1000.0f, 0.5f);
    EXPECT_TRUE(found);
}

TEST_F(Batching, DifferentGeometryOrAPerRendererMaterialSplitsBatches) {
    auto* a = MakeObject(cube, red, {0, 0, 0});
    MakeObject(cube, red, {3, 0, 0});
    auto bent = cube->Clone();
    auto v = bent->Vertices();
    v[0].y += 0.2f;
    bent->SetVertices(v);
    MakeObject(bent, red, {6, 0, 0});
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 2);

    a->GetMaterial()->SetColor({0, 1, 0, 1});  // its own copy now
    EXPECT_EQ(red->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(a->GetMaterial(), a->SharedMaterial());  // the same copy on later calls
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 3);
}

TEST_F(Batching, OnlyActiveEnabledRenderersOnVisibleLayersDraw) {
    auto* a = MakeObject(cube, red, {0, 0, 0});
    auto* b = MakeObject(cube, red, {3, 0, 0});
    auto* c = MakeObject(cube, red, {-3, 0, 0});
    auto* behind = MakeObject(cube, red, {0, 0, -200});
    a->SetEnabled(false);
    b->GetGameObject()->SetActive(false);
    c->GetGameObject()->SetLayer(8);
    Camera::Main()->m_cullingMask = ~(1 << 8);
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 0);
    EXPECT_EQ(RenderSystem::Get().LastStats().frustumCulled, 1);
    (void)behind;

    Camera::Main()->m_cullingMask = -1;
    a->SetEnabled(true);
    Destroy(b->GetGameObject());
    runtime.Frame();
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 2);
}

TEST_F(Batching, OpaqueByMaterialThenTransparentBackToFront) {
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    MakeObject(cube, red, {0, 0, 0});
    MakeObject(cube, blue, {2, 0, 0});
    MakeObject(cube, red, {4, 0, 0});
    auto* nearGlass = MakeObject(cube, glass, {0, 0, -30});
    auto* farGlass = MakeObject(cube, glass, {0, 0, 30});
    auto* midGlass = MakeObject(cube, glass, {0, 0, 0.5f});
    detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
    ASSERT_EQ(p.opaque.size(), 2u);
    EXPECT_EQ(p.opaque[0].material, red.get());
    EXPECT_EQ(p.opaque[0].instances.size(), 2u);
    EXPECT_EQ(p.opaque[1].material, blue.get());
    ASSERT_EQ(p.transparent.size(), 3u);
    auto at = [&](int i) { return Vector3(p.transparentBatches[p.transparent[i].batch].instances[0].model[3]); };
    EXPECT_EQ(at(0), farGlass->GetTransform()->Position());
    EXPECT_EQ(at(1), midGlass->GetTransform()->Position());
    EXPECT_EQ(at(2), nearGlass->GetTransform()->Position());

    // A render queue below the others goes first even if it is farther.
    auto early = std::make_shared<Material>(ShaderKind::Transparent);
    early->SetRenderQueue(2600);
    MakeObject(cube, early, {0, 0, 80});
    p = RenderSystem::Get().BuildPacket(*Camera::Main());
    EXPECT_EQ(p.transparentBatches[p.transparent[0].batch].material, early.get());
}

TEST_F(Batching, SubMeshesTakeTheirOwnMaterials) {
    auto two = cube->Clone();
    auto all = two->Triangles();
    two->SetTriangles(std::vector<int32_t>(all.begin(), all.begin() + 18), 0);
    two->SetTriangles(std::vector<int32_t>(all.begin() + 18, all.end()), 1);
    auto* r = MakeObject(two, red, {0, 0, 0});
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 1);  // no material for sub-mesh 1
    r->SetSharedMaterials({red, blue});
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 2);

    auto* go = GameObject::Create("Skinned");
    auto* s = go->AddComponent<SkinnedMeshRenderer>();
    s->SetSharedMesh(cube);
    s->SetSharedMaterial(blue);
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 3);
    EXPECT_EQ(s->Bounds().extents, Vector3(0.5f));
}

TEST_F(Batching, CubesHiddenOnAllSixSidesAreNotDrawn) {
    // A 5 x 5 x 5 block of half-size voxels: the 3 x 3 x 3 core cannot be seen.
    std::vector<MeshRenderer*> rs;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 5; ++z)
                rs.push_back(MakeObject(cube, (x + y + z) % 2 ? red : blue, Vector3(x, y, z) * 0.5f + Vector3(0.3f),
                                        Vector3(0.5f)));
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().enclosedSkipped, 27);
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 125 - 27);

    // A see-through neighbour, a hidden neighbour or a rotated one uncovers.
    int centre = 2 * 25 + 2 * 5 + 2;
    rs[centre + 1]->SetSharedMaterial(std::make_shared<Material>(ShaderKind::Transparent));  // (2,2,3)
    rs[centre - 25]->SetEnabled(false);                                                        // (1,2,2)
    rs[centre + 5]->GetTransform()->SetRotation(AngleAxis(30, {0, 1, 0}));                     // (2,3,2)
    RenderSystem::Get().RenderFrame();
    // Each change uncovers its own cell's neighbours inside the core.
    EXPECT_LT(RenderSystem::Get().LastStats().enclosedSkipped, 27 - 3);

    RenderSystem::Get().Settings().cullEnclosedCubes = false;
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().enclosedSkipped, 0);
}

TEST_F(Batching, CubesHiddenInsideATurnedStretchedModelAreNotDrawn) {
    // As the voxel engine builds a model: voxels are children of one object.
    Transform* model = GameObject::Create("Model")->GetTransform();
    model->SetRotation(AngleAxis(30, {0, 1, 0}) * AngleAxis(20, {1, 0, 0}));
    model->SetLocalScale({0.5f, 1, 0.25f});
    for (int i = 0; i < 27; ++i) {
        Transform* t = MakeObject(cube, i % 2 ? red : blue, {0, 0, 0})->GetTransform();
        t->SetParent(model, false);
        t->SetLocalPosition({float(i % 3), float(i / 3 % 3), float(i / 9)});
    }
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().enclosedSkipped, 1);
    EXPECT_EQ(RenderSystem::Get().LastStats().instances, 26);
}

TEST_F(Batching, PrimitivesShareTheirMeshAndTheDefaultMaterial) {
    GameObject* a = CreatePrimitive(PrimitiveType::Quad);
    GameObject* b = CreatePrimitive(PrimitiveType::Quad);
    b->GetTransform()->SetPosition({3, 0, 0});
    EXPECT_EQ(a->Name(), "Quad");
    auto* ra = a->GetComponent<MeshRenderer>();
    EXPECT_EQ(ra->SharedMaterial(), Material::Default());
    EXPECT_EQ(ra->SharedMaterial()->Shader(), ShaderKind::Lit);
    RenderSystem::Get().RenderFrame();
    EXPECT_EQ(RenderSystem::Get().LastStats().drawCalls, 1);
    // Editing one object's own mesh leaves the shared one alone.
    auto own = b->GetComponent<MeshFilter>()->GetMesh();
    own->Clear();
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Quad)->VertexCount(), 4);
    EXPECT_EQ(b->GetComponent<MeshFilter>()->GetMesh(), own);
}

TEST_F(Batching, TheLatticeOfHiddenCubesIsTheirOwnWhateverComesFirst) {
    // A 4 x 4 x 4 block of unit cubes hides its 2 x 2 x 2 core. A cube off the
    // block's lattice, made first, must not switch skipping off for the rest;
    // a cube of the core nudged by 1 % of its size no longer hides its three
    // core neighbours, nor is it hidden (a crack shows around it).
    struct Case { const char* what; bool stray; Vector3 strayAt; Vector3 nudge; bool farModel; int hidden; };
    const Case cases[] = {
        {"the block alone", false, {}, {0, 0, 0}, false, 8},
        {"a stray cube made first", true, {20.37f, 0.21f, 3.5f}, {0, 0, 0}, false, 8},
        {"a stray cube half a box off, made first", true, {20, 0, 3}, {0, 0, 0}, false, 8},
        {"a core cube nudged by 1 %", false, {}, {0.01f, 0, 0}, false, 8 - 1 - 3},
        {"a core cube nudged by 0.01 %", false, {}, {0.0001f, 0, 0}, false, 8},
        {"the block in a turned model 3 km out", true, {20.37f, 0.21f, 3.5f}, {0, 0, 0}, true, 8},
    };
    for (const Case& c : cases) {
        Engine::Runtime fresh;
        RegisterRenderComponents();
        MakeCamera({0, 20, -60}, {0, 0, 0});
        if (c.stray) MakeObject(cube, red, c.strayAt);
        Transform* model = GameObject::Create("Model")->GetTransform();
        if (c.farModel) {
            model->SetPosition({3000, 20, -2000});
            model->SetRotation(AngleAxis(30, {0, 1, 0}) * AngleAxis(10, {1, 0, 0}));
        }
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 4; ++z) {
                    Vector3 at(x, y, z);
                    if (x == 1 && y == 1 && z == 1) at += c.nudge;
                    Transform* t = MakeObject(cube, blue, {0, 0, 0})->GetTransform();
                    t->SetParent(model, false);
                    t->SetLocalPosition(at + Vector3(0.5f));
                }
        RenderSystem::Get().RenderFrame();
        EXPECT_EQ(RenderSystem::Get().LastStats().enclosedSkipped, c.hidden) << c.what;
    }
}

TEST_F(Batching, KeptBatchesFollowEveryChangeOfTheScene) {
    // A 3 x 3 x 3 block in a model; after each change the kept draw list must
    // be the one a rebuild from nothing gives.
    Transform* model = GameObject::Create("Model")->GetTransform();
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 27; ++i) {
        MeshRenderer* r = MakeObject(cube, red, {0, 0, 0});
        r->GetTransform()->SetParent(model, false);
        r->GetTransform()->SetLocalPosition({float(i % 3), float(i / 3 % 3), float(i / 9)});
        rs.push_back(r);
    }
    MeshRenderer* core = rs[13];
    auto summary = [&] {
        RenderSystem::Get().RenderFrame();
        int hidden = RenderSystem::Get().LastStats().enclosedSkipped;
        detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
        std::vector<std::pair<const Material*, std::vector<Vector3>>> out;
        for (const auto& b : p.opaque) {
            std::vector<Vector3> at;
            for (const auto& in : b.instances) at.push_back(Vector3(in.model[3]));
            std::sort(at.begin(), at.end(), [](const Vector3& a, const Vector3& b) {
                return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
            });
            out.emplace_back(b.material, at);
        }
        return std::make_pair(out, hidden);
    };
    auto rebuilt = [&] {
        auto& s = RenderSystem::Get().Settings();
        s.cullEnclosedCubes = false;
        summary();
        s.cullEnclosedCubes = true;
        return summary();
    };
    struct Step { const char* what; std::function<void()> change; };
    auto bent = cube->Clone();
    const Step steps[] = {
        {"first frame", [] {}},
        {"the model moves", [&] { model->SetPosition({5, 1, 2}); }},
        {"a face cube leaves", [&] { rs[4]->GetTransform()->SetLocalPosition({1, 1, -3}); }},
        {"it comes back", [&] { rs[4]->GetTransform()->SetLocalPosition({1, 1, 0}); }},
        {"a material changes", [&] { rs[0]->SetSharedMaterial(blue); }},
        {"the core turns see-through", [&] { core->SetSharedMaterial(std::make_shared<Material>(ShaderKind::Transparent)); }},
        {"the core is opaque again", [&] { core->SetSharedMaterial(red); }},
        {"a neighbour's mesh is edited", [&] {
             auto m = rs[12]->GetComponent<MeshFilter>()->GetMesh();
             auto v = m->Vertices();
             v[0].y += 0.2f;
             m->SetVertices(v);
         }},
        {"a neighbour is disabled", [&] { rs[14]->SetEnabled(false); }},
        {"and enabled", [&] { rs[14]->SetEnabled(true); }},
        {"the model is scaled", [&] { model->SetLocalScale({0.5f, 1, 2}); }},
        {"the camera looks away", [&] { Camera::Main()->GetTransform()->LookAt({0, 0, -100}); }},
    };
    for (const Step& s : steps) {
        s.change();
        auto kept = summary();
        EXPECT_EQ(kept, rebuilt()) << s.what;
    }
    EXPECT_EQ(summary().second, 0);  // the edited neighbour is no box: the core shows
    rs[12]->GetComponent<MeshFilter>()->SetSharedMesh(cube);
    EXPECT_EQ(summary().second, 1);
}

TEST_F(Batching, EveryFlashThatReachesTheViewLightsItWhereverTheCameraTurns) {
    // Six flashes around a block and four far out of sight: the six are all
    // used, and stay the same set as the camera orbits.
    for (int i = 0; i < 10; ++i) {
        auto* l = GameObject::Create("Flash")->AddComponent<Light>();
        l->m_type = LightType::Point;
        l->m_range = 4;
        float a = i * 1.047f;
        l->GetTransform()->SetPosition(i < 6 ? Vector3(std::cos(a) * 5, 1, std::sin(a) * 5) : Vector3(0, -500.0f * i, 0));
    }
    MakeObject(cube, red, {0, 0, 0});
    for (float angle : {0.0f, 90.0f, 200.0f}) {
        Transform* cam = Camera::Main()->GetTransform();
        cam->SetPosition(AngleAxis(angle, {0, 1, 0}) * Vector3(0, 12, -25));
        cam->LookAt({0, 0, 0});
        detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
        EXPECT_EQ(p.pointLights.size(), 6u) << angle;
        for (const auto& l : p.pointLights) EXPECT_GT(l.position.y, 0) << angle;
    }
}

TEST_F(Batching, FacesAgainstANeighbourAreLeftOutUntilItGoes) {
    // Three cubes in a row along a turned model's x axis: the faces that
    // touch (bit 0 +x, bit 1 -x of each cube's own axes) are not drawn; when
    // the middle one goes, the inside shows again.
    Transform* model = GameObject::Create("Model")->GetTransform();
    model->SetRotation(AngleAxis(40, {0, 1, 0}) * AngleAxis(15, {0, 0, 1}));
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* r = MakeObject(cube, red, {0, 0, 0});
        r->GetTransform()->SetParent(model, false);
        r->GetTransform()->SetLocalPosition({float(i), 0, 0});
        row.push_back(r);
    }
    auto covered = [&] {
        detail::CameraPacket p = RenderSystem::Get().BuildPacket(*Camera::Main());
        std::vector<std::pair<float, int>> out;  // along the row: local x, faces
        for (const auto& b : p.opaque)
            for (const auto& in : b.instances)
                out.emplace_back(model->InverseTransformPoint(Vector3(in.model[3])).x, static_cast<int>(in.covered));
        std::sort(out.begin(), out.end());
        std::vector<int> faces;
        for (auto& [x, f] : out) faces.push_back(f);
        return faces;
    };
    EXPECT_EQ(covered(), (std::vector<int>{1, 3, 2}));
    row[1]->SetEnabled(false);
    EXPECT_EQ(covered(), (std::vector<int>{0, 0}));
    row[1]->SetEnabled(true);
    row[1]->GetGameObject()->SetLayer(8);  // on a layer of its own: it covers nothing
    Camera::Main()->m_cullingMask = ~(1 << 8);
    EXPECT_EQ(covered(), (std::vector<int>{0, 0}));
    row[1]->GetGameObject()->SetLayer(0);
    row[1]->GetTransform()->SetLocalPosition({1.02f, 0, 0});  // nudged: a crack between them
    EXPECT_EQ(covered(), (std::vector<int>{0, 0, 0}));
}
