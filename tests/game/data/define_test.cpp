// The colour rules, colours, layers and small helpers of Define.
#include "engine/core/Layers.h"
#include "engine/render/Material.h"
#include "game/common/Define.h"
#include "tests/game/data/GameDataFixture.h"

#include <gtest/gtest.h>

using namespace Kelvo;
using C = Define::ColorType;
using Mis = Define::MissileType;
using Car = Define::CarType;

namespace {
// Checks the rules in Define against fixed tables: which colours a missile or vehicle may have,
// what each colour looks like, and how layers and paint materials are found. The colour rules
// answer through one shared scratch list, so a call replaces what the call before it left there.
// The tests therefore fill that list with a known value before calling and compare its whole
// content, order included.
const std::vector<C> kSix{C::Blue, C::Green, C::Modular, C::Purple, C::Red, C::Yellow};
const std::vector<C> kFive{C::Blue, C::Green, C::Purple, C::Red, C::Yellow};
const std::vector<C> kOnlyOne{C::OnlyOne};
// No rule gives NONE twice, so finding this list afterwards shows that the call wrote nothing.
const std::vector<C> kMarker{C::NONE, C::NONE};
} // namespace

TEST(DefineColours, MissileColourRule) {
    struct Case { int missile; const std::vector<C>& expected; };
    // Raw numbers let the table go outside the enum: 22, 1000 and -1 are no kinds, and the scratch
    // list must stay as it was for them.
    const Case cases[] = {
        {0, kSix}, {1, kSix}, {2, kSix}, {3, kFive}, {7, kSix}, {8, kOnlyOne}, {13, kSix}, {14, kFive},
        {15, kSix}, {16, kFive}, {17, kSix}, {18, kOnlyOne}, {19, kSix}, {20, kOnlyOne}, {21, kSix},
        {22, kMarker}, {1000, kMarker}, {-1, kMarker},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.missile);
        // Set again for each case; otherwise the list left by the case before could pass for a
        // result.
        Define::TempColorTypes() = kMarker;
        Define::GetPossibleMissileColorTypes(static_cast<Mis>(c.missile));
        EXPECT_EQ(Define::TempColorTypes(), c.expected);
    }
}

TEST(DefineColours, CarColourRule) {
    for (int car = 0; car <= 9; ++car) {
        SCOPED_TRACE(car);
        Define::TempColorTypes() = kMarker;
        const auto* result = Define::GetPassibleCarColorTypes(static_cast<Car>(car));
        ASSERT_EQ(result, &Define::TempColorTypes()) << "the result is the shared scratch array";
        EXPECT_EQ(*result, car == 6 ? kOnlyOne : kSix);
    }
    Define::TempColorTypes() = kMarker;
    // NONE is told apart by the null result, so a caller has to check the pointer before reading
    // the list.
    EXPECT_EQ(Define::GetPassibleCarColorTypes(Car::NONE), nullptr);
    EXPECT_EQ(Define::TempColorTypes(), kMarker) << "NONE leaves the scratch array alone";
}

TEST(DefineColours, ScratchIndexAndReset) {
    Define::GetPossibleMissileColorTypes(Mis::Nuke);  // no Modular
    // Without Modular, Purple moves up from index 3 to 2. An index therefore holds only for the
    // list that is in the scratch array now.
    EXPECT_EQ(Define::TempColorToIndexMissileColor(C::Purple), 2);
    EXPECT_EQ(Define::TempColorToIndexMissileColor(C::Modular), 0) << "absent: the first entry";
    Define::TempColorTypes() = {C::Red, C::Red};
    EXPECT_EQ(Define::TempColorToIndexMissileColor(C::Red), 0);
    Define::TempColorTypeReset(3);
    EXPECT_EQ(Define::TempColorTypes(), (std::vector<C>{C::Blue, C::Blue, C::Blue}));
    Define::TempColorTypeReset(0);
    EXPECT_TRUE(Define::TempColorTypes().empty());
    // The empty list gives 0 as well, so 0 does not prove that the colour is there or that the
    // list has an entry.
    EXPECT_EQ(Define::TempColorToIndexMissileColor(C::Blue), 0);
}

TEST(DefineColours, ColourOfEachType) {
    struct Case { int color; Engine::Color rgba; };
    const Engine::Color white{1, 1, 1, 1};
    // The numbers 7 and -2 lie outside the colours and get the same white as -1 and 2, so a bad
    // value still yields a usable colour.
    const Case cases[] = {
        {-1, white}, {0, {0, 0, 1, 1}}, {1, {0, 1, 0, 1}}, {2, white}, {3, {1, 0, 1, 1}}, {4, {1, 0, 0, 1}},
        {5, {1, 235 / 255.0f, 4 / 255.0f, 1}}, {6, {0.5f, 0.5f, 0.5f, 1}}, {7, white}, {-2, white},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.color);
        Engine::Color got = Define::GetColorTypeToColor(static_cast<C>(c.color));
        EXPECT_FLOAT_EQ(got.r, c.rgba.r);
        EXPECT_FLOAT_EQ(got.g, c.rgba.g);
        EXPECT_FLOAT_EQ(got.b, c.rgba.b);
        EXPECT_FLOAT_EQ(got.a, c.rgba.a);
    }
}

TEST(DefineHelpers, RateValueAndPromptKeys) {
    // The value is min + (max - min) * rate: 10 + 90 * 0.5 = 55, and below 1 + 9 * 1.5 = 14.5.
    EXPECT_FLOAT_EQ(Define::GetRateValue(10, 100, 0.5f), 55);
    EXPECT_FLOAT_EQ(Define::GetRateValue(1000, 3000, 0), 1000);
    EXPECT_FLOAT_EQ(Define::GetRateValue(1, 10, 1.5f), 14.5f) << "no clamping";
    EXPECT_EQ(Define::ColorLock(), "ColorLock");
    EXPECT_EQ(Define::BlockLock(), "BlockLock");
}

TEST(DefineLayers, LayersByNameAndTheirMasks) {
    Engine::Runtime runtime;
    EXPECT_EQ(Define::LayerVoxel(), Engine::Layers::NameToLayer("Voxel"));
    EXPECT_EQ(Define::CompareLayerVoxel(), 1 << Define::LayerVoxel());
    EXPECT_EQ(Define::CompareLayerActiveVoxel(), 1 << Define::LayerActiveVoxel());
    EXPECT_EQ(Define::LayerDefalut(), 0);
    EXPECT_EQ(Define::CompareLayerDefalut(), 1);
    std::string saved = Engine::Layers::LayerToName(Define::LayerActiveVoxel());
    int index = Define::LayerActiveVoxel();
    Engine::Layers::SetLayerName(index, "Renamed");
    // The layer is looked up by its name at each call, so a rename takes effect at once and a
    // missing name gives -1.
    EXPECT_EQ(Define::LayerActiveVoxel(), -1);
    // A shift by -1 counts as a shift by 31, the low five bits of the count, which leaves just the
    // top bit set.
    EXPECT_EQ(Define::CompareLayerActiveVoxel(), static_cast<int32_t>(0x80000000u)) << "shift counts wrap";
    // Puts the name back so that later lookups find the layer again.
    Engine::Layers::SetLayerName(index, saved);
}

struct DefineAssets : GameDataTest::GameData {};

TEST_F(DefineAssets, PaintMaterialByColourNameAndOnlyOneIsBlue) {
    auto blue = Define::GetColorMaterial(C::Blue);
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->ResourcePath(), "Voxel/Materials/Orizin/Car_Paint_Blue");
    // OnlyOne has no paint of its own and gets the very material object of Blue, not a copy.
    EXPECT_EQ(Define::GetColorMaterial(C::OnlyOne), blue);
    ASSERT_TRUE(Define::GetColorMaterial(C::Red));
    EXPECT_EQ(Define::GetColorMaterial(C::Red)->ResourcePath(), "Voxel/Materials/Orizin/Car_Paint_Red");
    EXPECT_EQ(Define::GetColorMaterial(C::Yellow), nullptr) << "no such material in the test assets";
}
