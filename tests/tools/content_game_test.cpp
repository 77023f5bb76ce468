// The content as the game reaches it: the vehicle and map tables resolve to
// templates, meshes, materials and thumbnails; the showroom models stand on
// the floor within their spacing; the voxel engine turns every vehicle at
// level 3 into voxels that show windows, tyres and paint, several colours of
// it in the patterned paint; with fill on, every vehicle is filled at every
// level wherever its shell encloses room.
#include "framework/lights/VertexLightManager.h"
#include "ContentTables.h"

#include "engine/core/Enum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture2D.h"
#include "game/common/Define.h"
#include "game/data/DataComponents.h"
#include "game/generator/VoxelGenerator.h"
#include "game/tables/STBlockPrefabsData.h"
#include "game/tables/STMapData.h"
#include "game/view/MainBlock.h"
#include "voxels/MeshVoxelizer.h"
#include "voxels/VoxelComponents.h"
#include "voxels/VoxelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace Engine;
using namespace ContentTest;
using Kelvo::Define;
using Kelvo::Generator::VoxelGenerator;
using Kelvo::View::MainBlock;
namespace MV = MVoxels;

namespace {

class GameContent : public ::testing::Test {
protected:
    GameContent() {
        RegisterRenderComponents();
        M::RegisterFrameworkLightComponents();  // the maps' lamps
        RegisterPhysicsComponents();
        Kelvo::Data::RegisterDataComponents();
    }
    static std::shared_ptr<Kelvo::ScriptableObj::STBlockPrefabsData> Vehicles() {
        return Resources::Load<Kelvo::ScriptableObj::STBlockPrefabsData>("Data/STBlock/STBlockPrefabsData");
    }
    Runtime runtime;
};

// The mesh and paint of a vehicle template, checked to be there.
void ExpectDrawable(const MainBlock* block, Define::CarType type, const std::string& what) {
    ASSERT_TRUE(block) << what;
    EXPECT_EQ(block->CarType(), type) << what;
    MeshRenderer* r = block->m_renderer.Get();
    ASSERT_TRUE(r) << what << ": m_renderer resolves";
    auto* filter = r->GetGameObject()->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->SharedMesh()) << what;
    EXPECT_GT(filter->SharedMesh()->VertexCount(), 0) << what;
    ASSERT_TRUE(r->SharedMaterial()) << what;
    EXPECT_EQ(r->SharedMaterial()->ResourcePath().rfind("Voxel/Materials/Orizin/Car_Paint_", 0), 0u)
        << what << ": the first slot carries the paint";
}

// Writes the voxelizer settings as the game's generator does for a vehicle
// instance at scale 5 (ignoreScaling) and runs the phases up to the fill.
void VoxelizeAsTheGame(MainBlock* block, int32_t cells, MV::FillCenterMethod fill, MV::VoxelRun& run,
                       const std::string& what) {
    block->GetTransform()->SetLocalScale(Vector3(5));
    MV::MeshVoxelizer::sourceObject = block->GetGameObject();
    MV::MeshVoxelizer::subdivisionLevel = cells;
    MV::MeshVoxelizer::generationType = MV::GenerationType::SeparateVoxels;
    MV::MeshVoxelizer::voxelSizeType = MV::VoxelSizeType::Subdivision;
    MV::MeshVoxelizer::precision = MV::Precision::Standard;
    MV::MeshVoxelizer::approximation = true;
    MV::MeshVoxelizer::ignoreScaling = true;
    MV::MeshVoxelizer::fillCenter = fill;
    ASSERT_TRUE(run.Initialization()) << what << ": " << run.Error();
    ASSERT_TRUE(run.AnalyzeMesh()) << what << ": " << run.Error();
    run.ProcessVoxelData();
    run.FillCenterSpace();
}

// Empty cells between two occupied cells of one line along the axis: the
// room a fill along that axis may fill (inside the shell, or a recess of it).
int EnclosedAlong(const MV::VoxelMap& cells, int axis) {
    std::map<std::pair<int, int>, std::vector<int>> lines;
    for (const auto& e : cells.Entries()) {
        if (!e.alive) continue;
        const int k[3] = {e.key.x, e.key.y, e.key.z};
        lines[{k[(axis + 1) % 3], k[(axis + 2) % 3]}].push_back(k[axis]);
    }
    int room = 0;
    for (auto& [line, at] : lines) {
        std::sort(at.begin(), at.end());
        for (size_t i = 1; i < at.size(); ++i) room += at[i] - at[i - 1] - 1;
    }
    return room;
}

std::shared_ptr<Texture2D> ReadablePalette(const std::string& paint) {
    std::string error;
    auto t = Texture2D::LoadPng(PaletteFile(paint), error);
    EXPECT_TRUE(t) << error;
    if (t) t->SetReadable(true);
    return t;
}

} // namespace

TEST_F(GameContent, TablesListEveryVehicleAndMapWithTemplatesThatResolve) {
    auto vehicles = Vehicles();
    ASSERT_TRUE(vehicles);
    const auto& list = vehicles->CatModelList();
    ASSERT_EQ(list.size(), kVehicles.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        EXPECT_EQ(EnumName(entry.m_carType), kVehicles[i]) << "entry " << i;
        ExpectDrawable(entry.OrizinBlock.Get(), entry.m_carType, kVehicles[i] + " OrizinBlock");
        ExpectDrawable(entry.VoxelBlock.Get(), entry.m_carType, kVehicles[i] + " VoxelBlock");
        // The voxelizer reads the renderer and mesh on the object it is given.
        if (const MainBlock* plain = entry.OrizinBlock.Get()) {
            EXPECT_EQ(plain->m_renderer.Get() ? plain->m_renderer->GetGameObject() : nullptr, plain->GetGameObject())
                << kVehicles[i];
        }
    }

    auto maps = Resources::Load<Kelvo::ScriptableObj::STMapData>("Data/STMap/STMapPrefabsData");
    ASSERT_TRUE(maps);
    ASSERT_EQ(maps->MapList().size(), kMaps.size());
    for (size_t i = 0; i < kMaps.size(); ++i) {
        const auto& entry = maps->MapList()[i];
        EXPECT_EQ(EnumName(entry.m_mapType), kMaps[i]);
        // Each entry shows its own scenery and thumbnail, not another map's.
        ASSERT_TRUE(entry.m_mapGO.Get()) << kMaps[i];
        EXPECT_EQ(entry.m_mapGO->Name(), kMaps[i]);
        ASSERT_TRUE(entry.m_texture) << kMaps[i];
        EXPECT_EQ(entry.m_texture->ResourcePath(), "Textures/Map/" + kMaps[i]);
    }
}

TEST_F(GameContent, ShowroomModelsStandOnTheFloorWithinTheirSpacingAndTakeEveryPaint) {
    auto vehicles = Vehicles();
    ASSERT_TRUE(vehicles);
    for (const auto& entry : vehicles->CatModelList()) {
        const std::string name = EnumName(entry.m_carType);
        ASSERT_TRUE(entry.VoxelBlock.Get()) << name;
        // Placed as the showroom places it: scale 1, turned to face along the row.
        MainBlock* block = Instantiate(entry.VoxelBlock.Get());
        block->GetTransform()->SetLocalPosition(Vector3(0));
        block->GetTransform()->SetLocalEulerAngles({0, 90, 0});
        block->PositionSync();
        Bounds b = block->m_renderer->Bounds();
        EXPECT_NEAR(b.Min().y, 0.0f, 0.01f) << name << " stands on the floor";
        EXPECT_LT(b.Size().x, 9.0f) << name << " leaves a gap to its neighbours 10 apart";
        EXPECT_GT(b.Size().x, 2.0f) << name << " is big enough to see";

        for (Define::ColorType c : *Define::GetPassibleCarColorTypes(entry.m_carType)) {
            block->SetColor(c);
            std::string expected = "Voxel/Materials/Orizin/Car_Paint_" +
                                   (c == Define::ColorType::OnlyOne ? std::string("Blue") : EnumName(c));
            ASSERT_TRUE(block->m_renderer->SharedMaterial()) << name;
            EXPECT_EQ(block->m_renderer->SharedMaterial()->ResourcePath(), expected) << name;
        }
        DestroyImmediate(block->GetGameObject());
    }
}

TEST_F(GameContent, VoxelsAtLevelThreeShowWindowsTyresAndPaint) {
    MVoxels::RegisterVoxelComponents();
    auto vehicles = Vehicles();
    ASSERT_TRUE(vehicles);
    auto blue = ReadablePalette("Blue"), red = ReadablePalette("Red"), modular = ReadablePalette("Modular");
    ASSERT_TRUE(blue && red && modular);
    for (const auto& entry : vehicles->CatModelList()) {
        const std::string name = EnumName(entry.m_carType);
        ASSERT_TRUE(entry.OrizinBlock.Get()) << name;
        // What the game's generator does with the plain model at level 3.
        MainBlock* block = Instantiate(entry.OrizinBlock.Get());
        bool police = entry.m_carType == Define::CarType::Policecar;
        block->SetColor(police ? Define::ColorType::OnlyOne : Define::ColorType::Red);
        MV::VoxelRun run;
        VoxelizeAsTheGame(block, VoxelGenerator::SubdivisionLevelFor(3), MV::FillCenterMethod::None, run, name);
        if (HasFatalFailure()) return;

        int cells = 0, paint = 0, glass = 0, tyre = 0, white = 0;
        std::set<uint32_t> patterned;  // what the paint voxels show in the multicoloured paint
        for (const auto& e : run.voxelDict.Entries()) {
            if (!e.alive) continue;
            ++cells;
            Vector2 uv = run.UVOf(e.data);
            int x = static_cast<int>(uv.x * red->Width()), y = static_cast<int>(uv.y * red->Height());
            Color32 c = Color32::From(red->GetPixel(x, y));
            if (!(c == Color32::From(blue->GetPixel(x, y)))) {
                ++paint;
                Color32 m = Color32::From(modular->GetPixel(x, y));
                patterned.insert(uint32_t(m.r) << 16 | uint32_t(m.g) << 8 | m.b);
            } else if (IsTyre(c)) ++tyre;
            else if (IsGlass(c)) ++glass;
            else if (Luma(c) > 0.85f) ++white;
        }
        SCOPED_TRACE(name + ": " + std::to_string(cells) + " cells, " + std::to_string(paint) + " paint, " +
                     std::to_string(glass) + " glass, " + std::to_string(tyre) + " tyre");
        EXPECT_GT(glass, 0) << "windows";
        EXPECT_GT(tyre, 0) << "tyres";
        if (police) {
            EXPECT_EQ(paint, 0) << "the police car keeps its own look";
            EXPECT_GT(white, 0) << "its white doors and roof";
        } else {
            EXPECT_GT(paint, 0) << "paint";
            EXPECT_GE(patterned.size(), 4u) << "the patterned paint comes out multicoloured";
        }
        DestroyImmediate(block->GetGameObject());
    }
    MV::MeshVoxelizer::sourceObject = nullptr;
}

TEST_F(GameContent, FilledVehiclesAreFilledAtEveryLevelWhereverTheirShellEnclosesRoom) {
    // Parts that touch inside a vehicle (a truck's cab and its box or tank)
    // would stop every scanline at the joint and leave the model hollow.
    MV::RegisterVoxelComponents();
    auto vehicles = Vehicles();
    ASSERT_TRUE(vehicles);
    for (const auto& entry : vehicles->CatModelList()) {
        const std::string name = EnumName(entry.m_carType);
        ASSERT_TRUE(entry.OrizinBlock.Get()) << name;
        const MV::FillCenterMethod fill = VoxelGenerator::FillFor(entry.m_carType, true, MV::FillCenterMethod::None);
        ASSERT_NE(fill, MV::FillCenterMethod::None) << name;
        const int axis = fill == MV::FillCenterMethod::ScanlineXAxis   ? 0
                         : fill == MV::FillCenterMethod::ScanlineYAxis ? 1
                                                                       : 2;
        for (int level = 1; level <= 5; ++level) {
            MainBlock* block = Instantiate(entry.OrizinBlock.Get());
            MV::VoxelRun run;
            const std::string what = name + " at level " + std::to_string(level);
            VoxelizeAsTheGame(block, VoxelGenerator::SubdivisionLevelFor(level), fill, run, what);
            if (HasFatalFailure()) return;
            const int room = EnclosedAlong(run.voxelDict, axis);
            const int filled = static_cast<int>(run.centerVoxels.size());
            SCOPED_TRACE(what + ": " + std::to_string(run.voxelDict.Size()) + " cells, " + std::to_string(room) +
                         " enclosed along the fill axis, " + std::to_string(filled) + " centre cells");
            if (room > 0) {
                EXPECT_GT(filled, 0) << "hollow";
            }
            // From the default level up the fill reaches at least a third of that
            // room (the rest are recesses of the outside, such as between the wheels).
            if (level >= 3) {
                EXPECT_GE(3 * filled, room) << "mostly hollow";
            }
            DestroyImmediate(block->GetGameObject());
        }
    }
    MV::MeshVoxelizer::sourceObject = nullptr;
}

TEST_F(GameContent, VehiclesCostLittleMoreToSampleThanTheirSurface) {
    // The voxelizer samples a triangle on a lattice along its first two edges:
    // about area / (sin(angle at the first corner) × step²) points. Triangles
    // that start at a sharp or blunt corner, or slivers, cost many times that.
    MV::RegisterVoxelComponents();
    auto vehicles = Vehicles();
    ASSERT_TRUE(vehicles);
    for (const auto& entry : vehicles->CatModelList()) {
        const std::string name = EnumName(entry.m_carType);
        ASSERT_TRUE(entry.OrizinBlock.Get()) << name;
        MainBlock* block = Instantiate(entry.OrizinBlock.Get());
        MV::VoxelRun run;
        VoxelizeAsTheGame(block, VoxelGenerator::SubdivisionLevelFor(5), MV::FillCenterMethod::None, run, name);
        if (HasFatalFailure()) return;
        const auto& mesh = *block->GetGameObject()->GetComponent<MeshFilter>()->SharedMesh();
        double area = 0;
        for (size_t i = 0; i + 2 < mesh.Triangles().size(); i += 3) {
            const Vector3 a = mesh.Vertices()[mesh.Triangles()[i]] * 5.0f;
            const Vector3 b = mesh.Vertices()[mesh.Triangles()[i + 1]] * 5.0f;
            const Vector3 c = mesh.Vertices()[mesh.Triangles()[i + 2]] * 5.0f;
            area += 0.5 * glm::length(glm::cross(b - a, c - a));
        }
        const double step = run.vData.stepSize, least = area / (step * step);
        EXPECT_LT(static_cast<double>(run.Samples()), 1.6 * least)
            << name << ": " << run.Samples() << " samples for a surface of " << static_cast<int64_t>(least);
        DestroyImmediate(block->GetGameObject());
    }
    MV::MeshVoxelizer::sourceObject = nullptr;
}
