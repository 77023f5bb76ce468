// Sprites by name from an atlas, and sprites cut from any texture.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIComponents.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Loads atlases and single sprites through Resources and checks their names, rectangles, UVs and
// pixels, then cuts sprites directly from a small texture. The fixture's runtime reads from the
// test data folder, and the UI types are registered once it is up, before a test loads anything.
// The icon test at the end builds its own runtime with the default configuration, so the same
// "UI/Icons" path is looked up under the default asset root.
struct Sprites : ::testing::Test {
    // The asset root has to be in the configuration when the Runtime is constructed, hence the
    // lambda in the initializer.
    Runtime runtime{[] {
        RuntimeConfig c;
        c.assetRoot = std::string(VW_TEST_DATA) + "/engine/ui";
        return c;
    }()};
    Sprites() { RegisterUIComponents(); }
};

TEST_F(Sprites, AnAtlasGivesItsSpritesByName) {
    auto atlas = Resources::Load<SpriteAtlas>("UI/Icons");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Names(), (std::vector<std::string>{"blue", "corner", "red"}));
    auto blue = atlas->GetSprite("blue");
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->GetRect(), (Rect{4, 0, 4, 4}));
    // UV holds the minimum and maximum corners: x 4..8 of an 8 texel wide sheet is 0.5..1, and the
    // full height is 0..1.
    EXPECT_EQ(blue->UV(), Vector4(0.5f, 0, 1, 1));
    const auto& px = blue->GetTexture()->RawPixels();
    // Pixels are stored row by row, so this is row 1, column 5 of the 8 wide sheet.
    EXPECT_EQ(px[1 * 8 + 5], (Color32{0, 0, 255, 255}));  // inside the blue half
    EXPECT_EQ(atlas->GetSprite("corner")->GetTexture(), blue->GetTexture());
    EXPECT_FALSE(atlas->GetSprite("green"));
}

TEST_F(Sprites, BadAtlasesAreReportedAndAWholeTextureIsASprite) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("UI/Broken"));
    EXPECT_TRUE(log.Contains("sprite 'red' needs [x, y, width, height]"));
    auto whole = Resources::Load<Sprite>("UI/Sheet");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetRect(), (Rect{0, 0, 8, 4}));
}

TEST_F(Sprites, ARectangleOutsideItsTextureIsMovedInside) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    EXPECT_EQ(Sprite::Create(tex, {-1, -1, 1, 1})->GetRect(), (Rect{0, 0, 1, 1}));
    // Width 5 is cut to the texture's 2, height 0 is raised to 1, and x then has to move from 1.5
    // to 0 for the width to fit.
    EXPECT_EQ(Sprite::Create(tex, {1.5f, 0, 5, 0})->GetRect(), (Rect{0, 0, 2, 1}));
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
}

} // namespace

namespace {

// The game's icon atlas (made by tools/gen_ui_icons.py) has the icons the HUD asks for.
TEST(IconAtlas, HoldsTheIconsTheGameLooksUp) {
    Runtime runtime;
    RegisterUIComponents();
    auto atlas = Resources::Load<SpriteAtlas>("UI/Icons");
    ASSERT_TRUE(atlas);
    for (const char* name : {"icon_theme0_131", "icon_theme0_53", "icon_theme0_146", "icon_theme0_145",
                             "icon_theme0_129", "reset_mark"}) {
        auto s = atlas->GetSprite(name);
        ASSERT_TRUE(s) << name;
        // Something is drawn in it, and it stays inside its own cell.
        const auto& px = s->GetTexture()->RawPixels();
        int w = s->GetTexture()->Width(), ink = 0;
        Rect r = s->GetRect();
        // Counts the texels in the sprite's rectangle whose alpha is above 128; the comparison
        // adds 0 or 1.
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) ink += px[static_cast<size_t>(y) * w + x].a > 128;
        EXPECT_GT(ink, 200) << name;
        // Probes one texel in the row before the cell, at its left edge. For a cell starting at
        // row 0 the row is held at 0, which keeps the index from going negative.
        EXPECT_EQ(px[static_cast<size_t>(r.y - 1 < 0 ? 0 : r.y - 1) * w + int(r.x)].a, 0) << name;
    }
}

} // namespace
