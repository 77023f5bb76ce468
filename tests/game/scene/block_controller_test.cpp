// The block controller: the model under the controller and the map at the
// ground height at scale 5, the registrations counted once, the three
// resets, and a loose voxel that falls off the map parked below the kill
// height.
#include "GameSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/control/UserControl.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelGroup.h"

using namespace Engine;
using namespace GameSceneTest;
using namespace Kelvo;
using Kelvo::Model::BlockController;
using MVoxels::Voxel;

namespace {

// Checks the block controller in a loaded game scene and, in one test, on a hand-built two-voxel
// model that needs no scene. Enter stores the selection before the scene loads, then keeps the
// view-model and its controller; V reads the voxel group through that controller, so it is usable
// only after Enter. The active list, the color list, the soft-voxel list and the change flag are
// static, shared by every controller, and the base fixture's destructor clears them so that one
// test's registrations do not reach the next.
struct Blocks : GameRun<> {
    ViewModel::GameViewModel* vm = nullptr;
    BlockController* block = nullptr;
    void Enter(const Selection& s = {}) {
        Select(s);
        vm = EnterGame();
        ASSERT_NE(vm, nullptr);
        block = vm->BlockCntr();
        ASSERT_TRUE(block->Group());
        // The tests below index voxels 0 to 2.
        ASSERT_GE(block->Group()->voxels.size(), 3u);
    }
    Voxel* V(size_t i) { return block->Group()->voxels[i].Get(); }
};

} // namespace

TEST_F(Blocks, TheModelStandsUnderTheControllerAndTheMapAtTheGroundAtScaleFive) {
    Enter({Define::CarType::Truck1, Define::ColorType::Green, 1, true, Define::MapType::Park});
    MVoxels::VoxelGroup* g = block->Group();
    EXPECT_EQ(g->GetTransform()->Parent(), block->GetTransform());
    EXPECT_EQ(g->GetTransform()->Position(), Vector3(0));
    ASSERT_TRUE(block->Map());
    // rfind with position 0 matches only at the start, so the name may carry any suffix after
    // "Park".
    EXPECT_EQ(block->Map()->Name().rfind("Park", 0), 0u) << block->Map()->Name();
    EXPECT_FLOAT_EQ(block->Map()->GetTransform()->Position().y, BlockController::GroundPosition);
    EXPECT_EQ(block->Map()->GetTransform()->LocalScale(), Vector3(5));
    float low = 1e9f;
    // The underside of a voxel is its centre less half its collider's height: a centre at -0.4
    // with a height of 0.2 gives -0.5.
    for (auto& v : g->voxels) low = std::min(low, v->GetTransform()->Position().y - v->Collider()->Size().y * 0.5f);
    EXPECT_NEAR(BlockController::GroundPosition, std::min(low, 0.0f), 1e-4f) << "the ground touches the lowest voxel";
}

// A model whose lowest voxel is at 0.3 with voxels 0.2 high: the ground is
// at -0.1, the lower of 0 and 0.3, less half a voxel.
TEST_F(Blocks, AModelAboveTheOriginPutsTheMapHalfAVoxelBelowZero) {
    Select({});
    GameObject* holder = GameObject::Create("BlockController");
    auto* controller = holder->AddComponent<BlockController>();
    GameObject* root = GameObject::Create("Hand Voxels");
    auto* g = root->AddComponent<MVoxels::VoxelGroup>();
    g->voxelMesh = MVoxels::MeshVoxelizer::defaultVoxelMesh();
    g->ratio = 0.2f;
    g->voxelScale = 1;
    g->voxelMaterials = {Generator::VoxelGenerator::CurrentMaterial};
    g->voxelPosition = {{0, 1.3f, 0}, {0, 0.3f, 0}};
    // The voxel, submesh and uv arrays run parallel to voxelPosition, so each gets two entries
    // before the rebuild.
    g->voxels.assign(2, {});
    g->submesh.assign(2, 0);
    g->uvs.assign(2, Vector2(0.5f));
    g->RebuildVoxels();
    // This static slot is the only link the test makes between the hand-built model and the
    // controller, so it is filled before the adopting routine runs.
    Generator::VoxelGenerator::m_voxelGO = Ref<GameObject>(root);
    Run(controller->IAdoptModel());
    // The cap at zero is what shows here: working from 0.3 alone would give 0.3 - 0.1 = 0.2.
    EXPECT_NEAR(BlockController::GroundPosition, -0.1f, 1e-5f);
    ASSERT_TRUE(controller->Map());
    EXPECT_NEAR(controller->Map()->GetTransform()->Position().y, -0.1f, 1e-5f);
    EXPECT_EQ(controller->Map()->GetTransform()->LocalScale(), Vector3(5));
}

TEST_F(Blocks, RegistrationsCountEachVoxelOnceAndSoftCollisionDecidesTheSoftList) {
    Enter();
    auto& option = Control::UserControl::MyOption();
    option.SoftCollision = false;
    BlockController::RegisterActiveVoxel(V(0));
    BlockController::RegisterActiveVoxel(V(0));
    EXPECT_EQ(BlockController::ActiveVoxelList().size(), 1u) << "counted once";
    EXPECT_TRUE(BlockController::IsBlockChanged);
    EXPECT_TRUE(BlockController::ActiveVoxelCountList().empty()) << "soft collision off: no soft voxel";
    // Registration alone does not make a voxel active; with soft collision off it only joins the
    // active list.
    EXPECT_FALSE(V(0)->IsActive());

    option.SoftCollision = true;
    BlockController::RegisterActiveVoxel(V(1));
    EXPECT_TRUE(V(1)->IsActive());
    // The soft list holds voxel ids, not pointers.
    ASSERT_EQ(BlockController::ActiveVoxelCountList(), std::vector<int32_t>{V(1)->Id()});
    // Activating an id that is already listed must not add it a second time.
    BlockController::ActiveVoxel(V(1)->Id());
    EXPECT_EQ(BlockController::ActiveVoxelCountList().size(), 1u);
    // Both voxels count here, the one registered with soft collision off and the one with it on.
    EXPECT_EQ(BlockController::ActiveVoxelList().size(), 2u);
    // The options are reached through a static accessor and the fixture's destructor does not
    // touch them, so the test switches this one off itself.
    option.SoftCollision = false;

    BlockController::RegisterColorVoxel(V(2));
    BlockController::RegisterColorVoxel(V(2));
    EXPECT_EQ(BlockController::ColorVoxelList().size(), 1u);
}

TEST_F(Blocks, TheThreeResets) {
    Enter();
    auto current = Generator::VoxelGenerator::CurrentMaterial;
    block->ResetColorVoxel();  // nothing painted: nothing happens
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());
    for (size_t i = 0; i < 3; ++i) {
        V(i)->Paint(static_cast<int32_t>(Define::ColorType::Yellow));
        BlockController::RegisterColorVoxel(V(i));
    }
    // Proves that painting really changed the material; otherwise the comparison after the reset
    // would pass without any reset.
    ASSERT_NE(V(0)->Renderer()->SharedMaterial(), current);
    block->ResetColorVoxel();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(V(i)->Renderer()->SharedMaterial(), current) << i;
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());

    // Loose voxels shrink away and are forgotten; the change flag stays.
    V(0)->Body()->SetUseGravity(true);
    BlockController::RegisterActiveVoxel(V(0));
    block->ResetActiveVoxel();
    EXPECT_TRUE(BlockController::ActiveVoxelList().empty());
    EXPECT_TRUE(BlockController::IsBlockChanged);
    // The list empties at once, but the shrinking takes frames, so time must pass before the scale
    // is read.
    RunSeconds(1.0);
    EXPECT_NEAR(V(0)->GetTransform()->LocalScale().x, 0.0f, 1e-4f);

    // The whole model back: in its cell, full size, weightless, unflagged.
    V(1)->Paint(static_cast<int32_t>(Define::ColorType::Red));
    BlockController::RegisterColorVoxel(V(1));
    block->BlockReset();
    EXPECT_FALSE(BlockController::IsBlockChanged);
    EXPECT_TRUE(BlockController::ColorVoxelList().empty());
    EXPECT_TRUE(BlockController::ActiveVoxelCountList().empty());
    // V(0) left the active list in the earlier reset, so the full reset has to restore voxels that
    // no list names any more.
    EXPECT_EQ(V(0)->GetTransform()->LocalScale(), Vector3(1));
    EXPECT_EQ(V(0)->GetTransform()->LocalPosition(), block->Group()->voxelPosition[0]);
    EXPECT_FALSE(V(0)->Body()->UseGravity());
    EXPECT_EQ(V(1)->Renderer()->SharedMaterial(), current);
}

TEST_F(Blocks, AVoxelLeavingThePlayAreaIsParkedUntilReset) {
    Enter();
    Voxel* v = V(0);
    // The limit moves with the ground: a ground at -0.5 and a depth of 10 would put it at -10.5.
    const float kill = BlockController::GroundPosition - block->m_killDepth;
    // Loose above the kill height: left to fall.
    v->Body()->SetUseGravity(true);
    v->GetTransform()->SetPosition({40, kill + 5, 40});
    runtime.RunFrames(5);
    EXPECT_FALSE(v->Body()->IsKinematic());
    // Below it: held still and hidden within a few frames.
    v->GetTransform()->SetPosition({40, kill - 1, 40});
    // The body is moved along with the transform so that physics and scene agree on where the
    // voxel is.
    v->Body()->SetPosition({40, kill - 1, 40});
    runtime.RunFrames(30);
    EXPECT_TRUE(v->Body()->IsKinematic());
    EXPECT_FALSE(v->Body()->UseGravity());
    EXPECT_EQ(v->GetTransform()->LocalScale(), Vector3(0));
    // Where the voxel is parked is left open; only its staying there is checked.
    const Vector3 parked = v->GetTransform()->Position();
    runtime.RunFrames(30);
    EXPECT_EQ(v->GetTransform()->Position(), parked) << "it falls no more";
    // A voxel of the resting model is never parked.
    EXPECT_EQ(V(1)->GetTransform()->LocalScale(), Vector3(1));
    // Nor is a weightless one drifting near it; far from it, it is.
    Voxel* drifting = V(2);
    drifting->Body()->SetVelocity({0, 0, 1});
    runtime.RunFrames(30);
    EXPECT_FALSE(drifting->Body()->IsKinematic());
    // The offset is sideways at the controller's own height, so distance, one unit past the limit,
    // is what parks the voxel and not the kill height.
    const Vector3 far = Vector3(block->m_killDistance + 1, 0, 0) + block->GetTransform()->Position();
    drifting->GetTransform()->SetPosition(far);
    drifting->Body()->SetPosition(far);
    runtime.RunFrames(30);
    EXPECT_TRUE(drifting->Body()->IsKinematic());
    EXPECT_EQ(drifting->GetTransform()->LocalScale(), Vector3(0));

    // The test registered neither parked voxel itself, yet one reset must free both and bring them
    // back to full size.
    block->BlockReset();
    EXPECT_FALSE(v->Body()->IsKinematic());
    EXPECT_EQ(v->GetTransform()->LocalScale(), Vector3(1));
    EXPECT_EQ(v->GetTransform()->LocalPosition(), block->Group()->voxelPosition[0]);
    EXPECT_FALSE(drifting->Body()->IsKinematic());
    EXPECT_EQ(drifting->GetTransform()->LocalScale(), Vector3(1));
}
