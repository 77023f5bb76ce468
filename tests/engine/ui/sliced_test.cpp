// Sliced images: the border of the sprite keeps its size, the middle stretches.
#include "engine/render/Overlay.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

#include <algorithm>
#include <set>

using namespace Engine;

namespace {

struct Sliced : UITest::UIFixture {
    std::shared_ptr<Texture2D> tex = std::make_shared<Texture2D>(16, 8);
    // 8 x 8 sprite in the right half of the texture.
    std::shared_ptr<Sprite> sprite = Sprite::Create(tex, {8, 0, 8, 8});

    Image* MakeImage(Vector2 size, Vector4 border, float scale) {
        auto* img = Box("Panel", canvas->GetGameObject(), {0, 0}, size)->AddComponent<Image>();
        img->m_sprite = sprite;
        img->m_type = ImageType::Sliced;
        img->m_border = border;
        img->m_borderScale = scale;
        return img;
    }
    std::vector<OverlayVertex> Vertices() {
        std::vector<OverlayDraw> draws;
        UISystem::Get().BuildOverlay(draws, 800, 600);
        std::vector<OverlayVertex> out;
        for (auto& d : draws) out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        return out;
    }
    static std::set<float> Xs(const std::vector<OverlayVertex>& v) {
        std::set<float> s;
        for (auto& p : v) s.insert(p.position.x);
        return s;
    }
    static std::set<float> Us(const std::vector<OverlayVertex>& v) {
        std::set<float> s;
        for (auto& p : v) s.insert(p.uv.x);
        return s;
    }
};

TEST_F(Sliced, CornersKeepTheirSizeAndTheMiddleStretches) {
    MakeImage({200, 100}, {2, 2, 2, 2}, 5.0f);  // corners of 10 canvas units
    auto v = Vertices();
    ASSERT_EQ(v.size(), 9u * 4);
    // Centred on the 800 x 600 screen: 300..500 across, 250..350 up.
    EXPECT_EQ(Xs(v), (std::set<float>{300, 310, 490, 500}));
    std::set<float> ys;
    for (auto& p : v) ys.insert(p.position.y);
    EXPECT_EQ(ys, (std::set<float>{250, 260, 340, 350}));
    // The corners show the sprite's 2-texel border, the middle the rest.
    EXPECT_EQ(Us(v), (std::set<float>{0.5f, 0.625f, 0.875f, 1.0f}));
}

TEST_F(Sliced, BordersTooWideForTheRectangleShrinkTogetherAndAPlainImageIsOneQuad) {
    MakeImage({30, 100}, {4, 0, 2, 0}, 10.0f);  // 40 + 20 units of border in 30
    auto v = Vertices();
    EXPECT_EQ(Xs(v), (std::set<float>{385, 405, 415})) << "two thirds and one third of the width, no middle";
    EXPECT_EQ(v.size(), 2u * 4) << "no empty middle column, no zero-height rows";

    DestroyImmediate(FindGameObject("Panel"));
    MakeImage({30, 100}, {4, 0, 2, 0}, 10.0f)->m_type = ImageType::Simple;
    EXPECT_EQ(Vertices().size(), 4u);
}

} // namespace
