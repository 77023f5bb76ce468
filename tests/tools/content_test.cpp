// The generated content loads through the engine and says what the game
// needs: vehicle meshes whose faces sample paint, glass and tyre texels,
// paints that change only the paint texels, a voxel cube, map sceneries with
// ground colliders under the vehicle, thumbnails.
#include "framework/lights/VertexLightManager.h"
#include "ContentTables.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

using namespace Engine;
using namespace ContentTest;

namespace {

// GoogleTest builds a new fixture for each test, so the registrations run again every time and
// every test has its own Runtime. As a member, runtime is constructed before the constructor body
// registers the component types, and it lives until the test is over.
class Content : public ::testing::Test {
protected:
    Content() {
        RegisterRenderComponents();
        M::RegisterFrameworkLightComponents();  // the maps' lamps
        RegisterPhysicsComponents();
    }
    // Reads the PNG straight from the asset folder, not through Resources, and makes it readable
    // for the per-texel checks. A failed load is recorded as a non-fatal failure and null is
    // returned, so callers assert the pointer before they use it.
    static std::shared_ptr<Texture2D> Palette(const std::string& paint) {
        std::string error;
        auto t = Texture2D::LoadPng(PaletteFile(paint), error);
        EXPECT_TRUE(t) << error;
        if (t) t->SetReadable(true);
        return t;
    }
    Runtime runtime;
};

// Scales the coordinate by the texture size and truncates, so it picks one whole texel and never
// blends neighbours. On a texture 64 wide, u = 0.26 gives 16.64 and so column 16.
Color32 Texel(const Texture2D& t, const Vector2& uv) {
    return Color32::From(t.GetPixel(static_cast<int>(uv.x * t.Width()), static_cast<int>(uv.y * t.Height())));
}
// Orders colours by red, green, blue, then alpha, which std::set needs to drop duplicates. The
// size of a ColourSet is therefore the number of distinct colours, and two that differ only in
// alpha count as two.
struct ByValue {
    bool operator()(Color32 a, Color32 b) const { return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a); }
};
using ColourSet = std::set<Color32, ByValue>;

// The texture coordinate at every corner and the middle of every triangle.
std::vector<Vector2> SamplePoints(const Mesh& m) {
    // Expects one texture coordinate per vertex, since the triangle indices are used on the UV
    // list unchecked. Each triangle adds four points.
    std::vector<Vector2> out;
    const auto& t = m.Triangles();
    const auto& uv = m.UV();
    // Testing i + 2 against the size keeps an empty index list out of the loop and ignores an
    // incomplete last triangle.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        for (int k = 0; k < 3; ++k) out.push_back(uv[t[i + k]]);
        // The mean of the three corners is the middle of the face, which may show a different
        // texel than its corners do.
        out.push_back((uv[t[i]] + uv[t[i + 1]] + uv[t[i + 2]]) / 3.0f);
    }
    return out;
}

// The ASSERT checks leave only this helper, so a caller carries on after a failure. They stop at
// the first bad normal or coordinate, which keeps a broken mesh from reporting one failure per
// vertex.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    EXPECT_EQ(m.SubMeshCount(), 1) << what;
    EXPECT_GT(m.VertexCount(), 0) << what;
    EXPECT_EQ(m.Normals().size(), m.Vertices().size()) << what;
    EXPECT_EQ(m.UV().size(), m.Vertices().size()) << what;
    for (auto& n : m.Normals()) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << what;
    for (auto& uv : m.UV()) {
        ASSERT_GE(uv.x, 0.0f) << what;
        ASSERT_LE(uv.x, 1.0f) << what;
        ASSERT_GE(uv.y, 0.0f) << what;
        ASSERT_LE(uv.y, 1.0f) << what;
    }
}

} // namespace

TEST_F(Content, VehicleMeshesStandCentredWithTheirBaseAtFourTenthsOfTheirHeightBelowTheOrigin) {
    // The showroom lifts a model by 0.4 of its height, which then stands on its floor.
    for (const auto& name : kVehicles) {
        for (std::string path : {"Voxel/Models/" + name, "Voxel/Models/Voxel/" + name}) {
            auto m = Resources::Load<Mesh>(path);
            ASSERT_TRUE(m) << path;
            ExpectWellFormed(*m, path);
            const Bounds& b = m->GetBounds();
            EXPECT_NEAR(b.center.x, 0.0f, 1e-3f) << path;
            EXPECT_NEAR(b.center.z, 0.0f, 1e-3f) << path;
            // A model 0.5 high must reach from -0.2 to 0.3, so that lifting it by 0.4 × 0.5 = 0.2
            // puts its base at exactly 0.
            EXPECT_NEAR(b.Min().y, -0.4f * b.Size().y, 1e-3f) << path;
            EXPECT_GT(b.Size().z, b.Size().x) << path << " faces +z, longer than wide";
        }
    }
}

TEST_F(Content, VehicleSizesRankAsOnTheRoad) {
    // Lengths at the game's scale of 5: cars 3.5-5.5 m, the big three 7-13 m.
    std::map<std::string, float> length;
    // All lengths are gathered before any are compared, because the checks below look vehicles up
    // by name and operator[] would quietly supply 0 for one not yet measured.
    for (const auto& name : kVehicles) {
        auto m = Resources::Load<Mesh>("Voxel/Models/" + name);
        ASSERT_TRUE(m);
        length[name] = m->GetBounds().Size().z * 5.0f;
    }
    for (const auto& name : kVehicles) {
        // rfind with position 0 can match only at the start, so this is a prefix test that takes
        // in both trucks. In mesh units the limits are 1.4 to 2.6 for the big three and 0.7 to 1.1
        // for cars.
        bool big = name == "Bus" || name.rfind("Truck", 0) == 0;
        EXPECT_GE(length[name], big ? 7.0f : 3.5f) << name;
        EXPECT_LE(length[name], big ? 13.0f : 5.5f) << name;
    }
    EXPECT_GT(length["Bus"], length["Truck1"]);
    EXPECT_LT(length["Car1"], length["Car2"]) << "the hatchback is the shortest car";
}

TEST_F(Content, VehicleFacesSamplePaintGlassAndTyreWithWheelsBlackAtTheBottom) {
    auto blue = Palette("Blue");
    auto red = Palette("Red");
    auto modular = Palette("Modular");
    ASSERT_TRUE(blue && red && modular);
    for (const auto& name : kVehicles) {
        auto m = Resources::Load<Mesh>("Voxel/Models/" + name);
        ASSERT_TRUE(m) << name;
        int paint = 0, glass = 0, dark = 0;
        ColourSet modularPaint;
        for (const Vector2& uv : SamplePoints(*m)) {
            Color32 c = Texel(*blue, uv);
            // A point counts as paint when the blue and red palettes disagree at the same
            // coordinate, so no list of paint texels is needed here.
            if (!(c == Texel(*red, uv))) {
                ++paint;
                modularPaint.insert(Texel(*modular, uv));
                // Paint must skip the tests below, which judge by shade alone: pure blue has a
                // luma of 0.11 and would pass as glass.
                continue;
            }
            // The order of these two does not matter. A tyre needs red and blue less than 10
            // apart, while glass needs blue more than 24 above red.
            if (IsTyre(c)) ++dark;
            else if (IsGlass(c)) ++glass;
        }
        EXPECT_GT(glass, 0) << name << " has windows";
        EXPECT_GT(dark, 0) << name << " has tyres";
        if (name == "Policecar") {
            EXPECT_EQ(paint, 0) << "the police car keeps its own look whatever the paint";
        } else {
            EXPECT_GT(paint, 0) << name << " has paint";
            EXPECT_GE(modularPaint.size(), 4u) << name << " comes out multicoloured in the patterned paint";
        }
        // Every corner at the very bottom belongs to a tyre.
        const float floorY = m->GetBounds().Min().y + 0.002f;
        // Vertices and UVs share an index, so each corner near the floor is judged by its own
        // texel. The 0.002 margin is 1 cm at the game's scale of 5.
        for (size_t i = 0; i < m->Vertices().size(); ++i) {
            if (m->Vertices()[i].y > floorY) continue;
            EXPECT_TRUE(IsTyre(Texel(*blue, m->UV()[i]))) << name << " touches the ground with a tyre";
        }
    }
}

TEST_F(Content, PaintMaterialsDifferOnlyInThePaintTexels) {
    auto base = Palette("Blue");
    ASSERT_TRUE(base);
    // Both sets hold texel positions that differ from the Blue palette. The first solid paint
    // after Blue, which is Green in the table's order, fills paintTexels, and Purple, Red and
    // Yellow must then match it exactly.
    std::set<std::pair<int, int>> paintTexels, modular;
    for (const auto& paint : kPaints) {
        auto mat = Resources::Load<Material>("Voxel/Materials/Orizin/Car_Paint_" + paint);
        ASSERT_TRUE(mat) << paint;
        ASSERT_TRUE(mat->MainTexture()) << paint;
        EXPECT_EQ(mat->MainTexture()->ResourcePath(), "Voxel/Textures/CarPalette_" + paint);
        EXPECT_EQ(mat->GetColor(), Color::White()) << "the palette alone decides the look";
        auto tex = Palette(paint);
        ASSERT_TRUE(tex);
        ASSERT_EQ(tex->Width(), base->Width());
        ASSERT_EQ(tex->Height(), base->Height());
        std::set<std::pair<int, int>> differs;
        for (int y = 0; y < tex->Height(); ++y)
            for (int x = 0; x < tex->Width(); ++x)
                if (!(Color32::From(tex->GetPixel(x, y)) == Color32::From(base->GetPixel(x, y)))) differs.insert({x, y});
        if (paint == "Blue") continue;
        if (paint == "Modular") {
            // Its pattern shares some colours with the solid paints.
            modular = differs;
            continue;
        }
        if (paintTexels.empty()) paintTexels = differs;
        EXPECT_EQ(differs, paintTexels) << paint << " changes the same texels as the other paints";
    }
    // If no paint differed from Blue, the comparisons above would all be between empty sets and
    // pass, so emptiness is ruled out separately.
    EXPECT_FALSE(paintTexels.empty());
    EXPECT_FALSE(modular.empty());
    // Modular is held to a subset, not to equality, because a texel where its pattern happens to
    // equal Blue does not show up as a difference. The check waits for the end of the loop, when
    // paintTexels is known.
    for (auto& xy : modular) EXPECT_TRUE(paintTexels.count(xy)) << "Modular changes a texel at " << xy.first << ","
                                                                 << xy.second << " outside the paint";
}

TEST_F(Content, BulletPaintsCoverEveryColourABulletCarries) {
    const std::map<std::string, Color> solid = {
        {"Blue", {0, 0, 1, 1}},   {"Green", {0, 1, 0, 1}}, {"Purple", {1, 0, 1, 1}},
        {"Red", {1, 0, 0, 1}},    {"Yellow", {1, 235 / 255.0f, 4 / 255.0f, 1}}, {"OnlyOne", {0.5f, 0.5f, 0.5f, 1}}};
    std::map<std::string, std::shared_ptr<Material>> byName;
    // Keyed by name, so two materials of the same name would count once in the size check. The
    // seven expected are the six solid colours and Modular.
    for (auto& m : Resources::LoadAll<Material>("Voxel/Materials/Paint")) byName[m->Name()] = m;
    EXPECT_EQ(byName.size(), 7u);
    for (auto& [name, colour] : solid) {
        // This has to come before the lookups by operator[], which would insert a null material
        // for a missing name.
        ASSERT_TRUE(byName.count(name)) << name;
        Color c = byName[name]->GetColor();
        EXPECT_NEAR(c.r, colour.r, 1e-4f) << name;
        EXPECT_NEAR(c.g, colour.g, 1e-4f) << name;
        EXPECT_NEAR(c.b, colour.b, 1e-4f) << name;
        EXPECT_FALSE(byName[name]->MainTexture()) << name;
    }
    ASSERT_TRUE(byName.count("Modular"));
    auto pattern = byName["Modular"]->MainTexture();
    ASSERT_TRUE(pattern);
    std::string error;
    // The material supplies only the path of its pattern. The pixels come from a second copy,
    // loaded from the PNG and made readable.
    auto readable = Texture2D::LoadPng(std::string(VW_ASSET_ROOT) + "/Resources/" + pattern->ResourcePath() + ".png",
                                       error);
    ASSERT_TRUE(readable) << error;
    readable->SetReadable(true);
    ColourSet colours;
    for (auto& p : readable->GetPixels32()) colours.insert(p);
    EXPECT_GE(colours.size(), 5u) << "a patterned paint of several colours";
}

TEST_F(Content, DefaultVoxelCubeIsAUnitCubeOnItsOrigin) {
    auto cube = Resources::Load<Mesh>("DefaultVoxelCube");
    ASSERT_TRUE(cube);
    ExpectWellFormed(*cube, "DefaultVoxelCube");
    EXPECT_EQ(cube->GetBounds(), Bounds(Vector3(0), Vector3(1)));
    EXPECT_EQ(cube->VertexCount(), 24) << "flat faces: a vertex per face corner";
    // Every face points away from the centre.
    const auto& v = cube->Vertices();
    const auto& t = cube->Triangles();
    // Six faces of two triangles give 36 indices. It is fatal because the loop below reads three
    // at a time without a further bounds check.
    ASSERT_EQ(t.size(), 36u);
    for (size_t i = 0; i < t.size(); i += 3) {
        // The cross product follows the winding order, and the sum of the corners points from the
        // origin towards the face, as the cube is centred there. On the +x side the sum has x =
        // 1.5, so an outward normal of (1, 0, 0) gives 1.5 and a reversed one -1.5.
        Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(glm::dot(n, v[t[i]] + v[t[i + 1]] + v[t[i + 2]]), 0.0f) << "triangle " << i / 3;
    }
}

TEST_F(Content, MapsStandOnAGroundColliderUnderTheVehicleAndHaveThumbnails) {
    for (const auto& name : kMaps) {
        GameObject* map = Resources::Load<GameObject>("Prefabs/Model/Map/" + name);
        ASSERT_TRUE(map) << name;
        ASSERT_TRUE(map->GetTransform()->Find("Scenery")) << name;
        for (auto* renderer : map->GetComponentsInChildren<MeshRenderer>(true)) {
            auto* filter = renderer->GetGameObject()->GetComponent<MeshFilter>();
            const std::string what = name + "/" + renderer->GetGameObject()->Name();
            ASSERT_TRUE(filter && filter->SharedMesh()) << what;
            ASSERT_TRUE(renderer->SharedMaterial() && renderer->SharedMaterial()->MainTexture()) << what;
            ExpectWellFormed(*filter->SharedMesh(), what);
        }

        auto colliders = map->GetComponentsInChildren<BoxCollider>(true);
        ASSERT_FALSE(colliders.empty()) << name;
        bool ground = false;
        for (auto* c : colliders) {
            // These extents are in the collider's own units, before the map is scaled by 5.
            // Reaching past 1.4 on each side means more than 7 m from the origin, which leaves a
            // 12 m vehicle over 1 m at either end.
            Vector3 lo = c->Center() - c->Size() * 0.5f, hi = c->Center() + c->Size() * 0.5f;
            EXPECT_FALSE(c->IsTrigger()) << name;
            // The biggest vehicle (12 m, 2.4 mesh units) fits on it, top at the origin.
            if (std::abs(hi.y) < 1e-4f && lo.x < -1.4f && hi.x > 1.4f && lo.z < -1.4f && hi.z > 1.4f) ground = true;
        }
        EXPECT_TRUE(ground) << name << " has ground under the vehicle at its origin";

        auto thumb = Resources::Load<Texture2D>("Textures/Map/" + name);
        ASSERT_TRUE(thumb) << name;
        EXPECT_EQ(thumb->Width(), thumb->Height()) << name;
    }
}

TEST_F(Content, LooseVoxelsComeToRestOnTheGroundOfEveryMap) {
    // The scene is empty, so the map instantiated for each drop is all there is for the cube to
    // land on.
    SceneManager::RegisterScene("ContentTest", [](Scene&) {});
    SceneManager::LoadScene("ContentTest");
    struct Drop {
        std::string map;
        Vector3 from;
        float restY;  // world height of the top it lands on (the map is at scale 5)
    };
    std::vector<Drop> drops;
    for (const auto& name : kMaps) drops.push_back({name, {2.0f, 3.0f, 3.0f}, 0.0f});
    drops.push_back({"Bridge", {20.0f, 3.0f, 0.0f}, -9.0f});  // over the rail, onto the river
    const float edge = 0.4f;
    for (const auto& d : drops) {
        GameObject* tpl = Resources::Load<GameObject>("Prefabs/Model/Map/" + d.map);
        ASSERT_TRUE(tpl) << d.map;
        GameObject* map = Instantiate(tpl);
        map->GetTransform()->SetLocalScale(Vector3(5));
        GameObject* cube = GameObject::Create("Voxel");
        cube->GetTransform()->SetPosition(d.from);
        // The object keeps scale 1, so the collider is 0.4 m wide and its centre rests 0.2 above
        // the surface: at 0.2 on the ground and at -8.8 on the river.
        cube->AddComponent<BoxCollider>()->SetSize(Vector3(edge));
        auto* body = cube->AddComponent<Rigidbody>();
        runtime.RunFrames(250);  // five seconds of fixed steps
        Vector3 p = cube->GetTransform()->Position();
        EXPECT_NEAR(p.y, d.restY + edge / 2, 0.05f) << d.map << " from " << d.from.x << "," << d.from.z;
        // The height alone could match while the cube is still moving through it, so it must also
        // have almost stopped.
        EXPECT_LT(glm::length(body->Velocity()), 0.1f) << d.map;
        // Both go before the next drop, or the next map would overlap this one and the cube could
        // land on the wrong ground.
        DestroyImmediate(cube);
        DestroyImmediate(map);
    }
}
