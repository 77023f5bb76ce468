// The voxel model generator on the shipped vehicles: the selection becomes
// the voxelizer's settings, the model lands in m_voxelGO, and voxels get
// the selected paint.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/save/SaveStore.h"
#include "framework/core/Registration.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/data/DataComponents.h"
#include "game/generator/GameVoxelHost.h"
#include "game/generator/VoxelGenerator.h"
#include "tests/engine/save/TempDir.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/Voxel.h"
#include "voxels/VoxelComponents.h"
#include "voxels/VoxelSampling.h"
#include "voxels/VoxelGroup.h"

#include <gtest/gtest.h>

using namespace Kelvo;
using CarType = Define::CarType;
using ColorType = Define::ColorType;
using Generator::VoxelGenerator;
using MVoxels::FillCenterMethod;
using MVoxels::MeshVoxelizer;

namespace {

// An empty component whose only use is to own the coroutines that Run starts.
class Host : public Engine::Behaviour {
    VW_COMPONENT(Host)
};

// Waits for the inner routine to end and only then sets the flag. The routine is taken by value,
// so the coroutine keeps it alive across frames.
Engine::Routine Flagged(Engine::Routine inner, bool& done) {
    co_yield std::move(inner);
    done = true;
}

struct Generating : ::testing::Test {
    // Declared before the runtime, so it is destroyed after it and the save folder outlasts
    // everything that may use it.
    TempDir saves;
    Engine::Runtime runtime;  // the game's own assets
    Generating() {
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterLocalizationComponents();
        Engine::RegisterFrameworkCoreComponents();
        Data::RegisterDataComponents();
        MVoxels::RegisterVoxelComponents();
        // The folder is set before the data load, so the load reads this test's own saves.
        Engine::SaveStore::SetFolder(saves.path.string());
        Run(Control::DataControl::ILoadData());
        // Comes after the data load has ended, since Run returns only when the routine is done or
        // has failed the check.
        VoxelGenerator::Load();
    }
    // The model reference and the voxel host are static and would carry over into the next test.
    // This body runs before the members are destroyed, so they are cleared while the runtime still
    // exists.
    ~Generating() override {
        VoxelGenerator::m_voxelGO = nullptr;
        MVoxels::VoxelHost::Install(nullptr);
    }
    void Run(Engine::Routine routine, int maxFrames = 30) {
        bool done = false;
        Engine::GameObject::Create("host")->AddComponent<Host>()->StartCoroutine(Flagged(std::move(routine), done));
        // Stops at the first frame after which the flag is set, or at the limit, so a routine that
        // hangs fails the test instead of blocking it.
        for (int f = 0; !done && f < maxFrames; ++f) runtime.Frame();
        ASSERT_TRUE(done) << "the routine did not end";
    }
    // Puts the whole selection into the live player data, runs the generator and returns the new
    // model's group, or null if no model was made.
    MVoxels::VoxelGroup* Generate(CarType car, ColorType color, int32_t level, bool fill) {
        auto& m = Control::DataStorageControl::MainRP().MutableValue();
        m.CarType = car;
        // The index and the type must name the same car, so both are set from the one argument.
        m.CurrentCarIndex = static_cast<int32_t>(car);
        m.ColorType = color;
        m.VoxelLevel = level;
        m.VoxelFill = fill;
        // Cleared first, so a model left from an earlier call can't pass for the result of this
        // one.
        VoxelGenerator::m_voxelGO = nullptr;
        Run(VoxelGenerator::IGetVoxel());
        return VoxelGenerator::m_voxelGO ? VoxelGenerator::m_voxelGO->GetComponent<MVoxels::VoxelGroup>() : nullptr;
    }
};

} // namespace

TEST(VoxelGeneratorRules, LevelTableFillAxisAndPaintNames) {
    const int32_t cells[] = {6, 12, 19, 25, 32};
    // Levels count from 1 and the array from 0: level 3 reads cells[2], which is 19.
    for (int32_t level = 1; level <= 5; ++level)
        EXPECT_EQ(VoxelGenerator::SubdivisionLevelFor(level), cells[level - 1]) << level;
    for (int32_t car = 0; car <= 9; ++car) {
        auto c = static_cast<CarType>(car);
        // X is passed in as the present method because the table never yields it. A car that fell
        // through unchanged would return X and fail. Cars 0 to 7 fill along Y, 8 and 9 along Z.
        EXPECT_EQ(VoxelGenerator::FillFor(c, true, FillCenterMethod::ScanlineXAxis),
                  car >= 8 ? FillCenterMethod::ScanlineZAxis : FillCenterMethod::ScanlineYAxis);
        // With filling switched off the car no longer matters, and the present method is not kept
        // either.
        EXPECT_EQ(VoxelGenerator::FillFor(c, false, FillCenterMethod::ScanlineXAxis), FillCenterMethod::None);
    }
    EXPECT_EQ(VoxelGenerator::FillFor(CarType::NONE, true, FillCenterMethod::ScanlineXAxis),
              FillCenterMethod::ScanlineXAxis) << "outside the table: unchanged";
    // OnlyOne has no paint of its own name and shares the blue one with ColorType::Blue's car
    // paint.
    EXPECT_EQ(VoxelGenerator::MaterialNameFor(ColorType::OnlyOne), "Car_Paint_Blue");
    EXPECT_EQ(VoxelGenerator::MaterialNameFor(ColorType::Yellow), "Car_Paint_Yellow");
    EXPECT_EQ(VoxelGenerator::MaterialNameFor(ColorType::NONE), "");
}

TEST_F(Generating, FilledTruckAtLevelThree) {
    MVoxels::VoxelGroup* g = Generate(CarType::Truck1, ColorType::Red, 3, true);
    ASSERT_NE(g, nullptr);
    // The selection reaches the voxelizer through its static settings: level 3 becomes 19 cells,
    // and Truck1 is among the cars filled along Z.
    EXPECT_EQ(MeshVoxelizer::subdivisionLevel, 19);
    EXPECT_EQ(MeshVoxelizer::fillCenter, FillCenterMethod::ScanlineZAxis);
    const std::string name = g->GetGameObject()->Name();
    EXPECT_TRUE(name.starts_with("Truck1") && name.ends_with(" Voxels")) << name;
    // The optional tells two states apart: it has a value when the model was filled, and none when
    // it was not, as the next test checks. A filled model must also have at least one centre
    // voxel.
    ASSERT_TRUE(g->centerVoxels.has_value());
    EXPECT_FALSE(g->centerVoxels->empty());
    EXPECT_FALSE(g->voxels.empty());
    // The fivefold scale is built into the cells; the root has none.
    EXPECT_EQ(g->GetTransform()->LocalScale(), Engine::Vector3(1));
    ASSERT_NE(VoxelGenerator::CurrentMaterial, nullptr);
    EXPECT_EQ(VoxelGenerator::CurrentMaterial->Name(), "Car_Paint_Red");
    // A reset voxel shows the paint the model was made with.
    MVoxels::Voxel* v = g->voxels[0].Get();
    v->Reset();
    EXPECT_EQ(v->Renderer()->SharedMaterial(), VoxelGenerator::CurrentMaterial);
    // Paint takes the colour as its enum number, and the voxel must then share the very material
    // that GetPaintMaterial returns, not a copy.
    v->Paint(static_cast<int32_t>(ColorType::Green));
    EXPECT_EQ(v->Renderer()->SharedMaterial(), VoxelGenerator::GetPaintMaterial(ColorType::Green));
}

TEST_F(Generating, UnfilledCarAtLevelFiveWithTheOnlyOnePaint) {
    MVoxels::VoxelGroup* g = Generate(CarType::Car1, ColorType::OnlyOne, 5, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(MeshVoxelizer::subdivisionLevel, 32);
    EXPECT_EQ(MeshVoxelizer::fillCenter, FillCenterMethod::None);
    EXPECT_FALSE(g->centerVoxels.has_value());
    // 32 cells along the longest side: the voxel centres span 31 cell edges.
    Engine::Vector3 lo(1e9f), hi(-1e9f);
    // The bounds start out inverted, so the first position sets both ends and later ones only
    // widen them.
    for (auto& p : g->voxelPosition) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    // The shared voxel mesh gives the edge length of one cell. Dividing by it turns the span into
    // a number of cells, so the check holds whatever the model's scale.
    const float edge = g->SharedVoxelMesh()->GetBounds().Size().x;
    EXPECT_NEAR(MVoxels::GetMax(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z) / edge, 31.0f, 1e-2f);
    ASSERT_NE(VoxelGenerator::CurrentMaterial, nullptr);
    EXPECT_EQ(VoxelGenerator::CurrentMaterial->Name(), "Car_Paint_Blue");
}

// The model belongs to the scene it was made for: a single-mode load of the
// next scene takes it with every body, even if nothing disposed of it.
TEST_F(Generating, TheModelGoesWithTheSceneItWasMadeIn) {
    Engine::SceneManager::RegisterScene("GameScene", [](Engine::Scene&) {});
    Engine::SceneManager::RegisterScene("MainScene", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("GameScene");
    MVoxels::VoxelGroup* g = Generate(CarType::Car1, ColorType::Red, 2, false);
    ASSERT_NE(g, nullptr);
    // This reference turns false once the object is destroyed, which a plain pointer such as g
    // could not show.
    Engine::Ref<Engine::GameObject> root(g->GetGameObject());
    EXPECT_EQ(root->GetScene(), Engine::SceneManager::GetActiveScene());
    // Shows that the model really has bodies within this radius. Without it, the count of zero at
    // the end could pass for a model that never had any.
    ASSERT_FALSE(Engine::Physics::OverlapSphere(Engine::Vector3(0), 1e4f).empty());
    Engine::SceneManager::LoadScene("MainScene");
    // The load takes effect during this frame, so both checks have to wait for it.
    runtime.Frame();
    EXPECT_FALSE(root);
    EXPECT_EQ(Engine::Physics::OverlapSphere(Engine::Vector3(0), 1e4f).size(), 0u) << "live bodies left";
}
