// Repainting a vehicle model and lifting it onto the showroom floor.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/view/MainBlock.h"
#include "tests/game/data/GameDataFixture.h"

using namespace Kelvo;
using C = Define::ColorType;

namespace {

// Builds a one-cube vehicle by hand and checks how MainBlock paints and lifts it. The base fixture
// starts the runtime in its constructor, before these members create their objects, so that order
// must stay. Each test sets the materials or the transform it needs, calls the block, and reads
// the result from the renderer or the transform.
struct Model : GameDataTest::GameData {
    Engine::GameObject* go = Engine::GameObject::Create("Car1");
    Engine::MeshRenderer* renderer;
    View::MainBlock* block;
    std::shared_ptr<Engine::Material> glass = Engine::Resources::Load<Engine::Material>("Voxel/Materials/Glass");
    std::shared_ptr<Engine::Material> tyre = std::make_shared<Engine::Material>();

    Model() {
        go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Mesh::CreateCube());
        renderer = go->AddComponent<Engine::MeshRenderer>();
        block = go->AddComponent<View::MainBlock>();
        block->m_type = Define::CarType::Car1;
        block->m_renderer = renderer;
    }
};

} // namespace

TEST_F(Model, SetColorRepaintsTheFirstSlotOnly) {
    ASSERT_TRUE(glass);
    renderer->SetSharedMaterials({Define::GetColorMaterial(C::Red), glass, tyre});
    // The paint goes into slot 0, replacing red with the blue that OnlyOne stands for; glass and
    // tyre must stay the same objects in the same slots.
    block->SetColor(C::OnlyOne);
    auto& m = renderer->SharedMaterials();
    ASSERT_EQ(m.size(), 3u);
    ASSERT_TRUE(m[0]);
    EXPECT_EQ(m[0]->ResourcePath(), "Voxel/Materials/Orizin/Car_Paint_Blue");
    EXPECT_EQ(m[1], glass);
    EXPECT_EQ(m[2], tyre);
    block->SetColor(C::Red);
    EXPECT_EQ(renderer->SharedMaterial(), Define::GetColorMaterial(C::Red));
    EXPECT_EQ(block->CarType(), Define::CarType::Car1);
}

TEST_F(Model, SetColorOnARendererWithoutMaterialsGivesItThePaint) {
    renderer->SetSharedMaterials({});
    block->SetColor(C::Green);
    // An empty material list grows by one slot instead of being left without paint.
    ASSERT_EQ(renderer->SharedMaterials().size(), 1u);
    EXPECT_EQ(renderer->SharedMaterial(), Define::GetColorMaterial(C::Green));
}

TEST_F(Model, PositionSyncLiftsByFourTenthsOfTheHeightEachCall) {
    go->GetTransform()->SetLocalScale({1, 2, 1});  // a unit cube 2 high
    go->GetTransform()->SetLocalPosition({3, 1, -4});
    block->PositionSync();
    // The lift is 0.4 of the drawn height and is added to the present position: 1 + 0.4 * 2 = 1.8,
    // then 2.6. A second call lifts again, so the model's place has to be set anew before another
    // sync.
    EXPECT_NEAR(go->GetTransform()->LocalPosition().y, 1.8f, 1e-5f);
    block->PositionSync();
    EXPECT_NEAR(go->GetTransform()->LocalPosition().y, 2.6f, 1e-5f);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().x, 3);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().z, -4);
}

TEST_F(Model, WithoutARendererItLogsAndLeavesTheModel) {
    block->m_renderer = nullptr;
    Engine::LogCapture log;
    block->SetColor(C::Red);
    block->PositionSync();
    // One error from each of the two calls, naming the game object so that the broken model can be
    // found.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Car1"), 2);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().y, 0);
}
