// Where rectangles land on the screen: anchors, pivots, sizes, scales and
// the canvas scaler's modes.
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITest::UIFixture;

namespace {

// Checks screen rectangles, canvas scale factors and group alphas as they are computed from fields
// set directly on small hierarchies under the fixture's canvas. The tests run no frames and ask
// for no layout rebuild, so the getters must reflect the fields as they stand at the call. Screen
// coordinates start at the bottom left with y going up, and an expected Rect is x, y, width,
// height.
struct Layout : UIFixture {};

TEST_F(Layout, RectanglesFollowAnchorsPivotsAndScales) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, pos, size, scale;
        Rect expected;  // screen pixels of an 800 x 600 canvas
    };
    // For "offset" the anchor point (400, 300) plus (10, -20) puts the pivot at (410, 280), and
    // half of 100 x 50 back from there is (360, 255). Between separate anchors the size is added
    // to their span: 800 - 20 by 600 - 40 gives 780 x 560.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {350, 275, 100, 50}},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {1, 1}, {360, 255, 100, 50}},
        {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 30}, {1, 1}, {5, 5, 40, 30}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 30}, {1, 1}, {760, 570, 40, 30}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {1, 1}, {10, 20, 780, 560}},
        {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}, {1, 1}, {0, 10, 800, 60}},
        {"scaled about its pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 0.5f}, {300, 287.5f, 200, 25}},
    };
    for (auto& c : cases) {
        GameObject* go = Make(c.name, canvas->GetGameObject(), c.anchorMin, c.anchorMax, c.pos, c.size);
        // Pivot and scale are set after the object exists, so the rectangle must not be fixed at
        // creation.
        RT(go)->m_pivot = c.pivot;
        RT(go)->SetLocalScale({c.scale.x, c.scale.y, 1});
        EXPECT_EQ(RT(go)->ScreenRect(), c.expected) << c.name;
    }
}

TEST_F(Layout, ChildrenMeasureAgainstTheirParentAndItsScale) {
    GameObject* panel = Box("Panel", canvas->GetGameObject(), {100, 0}, {200, 100});
    RT(panel)->SetLocalScale({2, 2, 1});
    // The anchors cover half of the panel's unscaled 200 x 100, so the child is 100 x 100 in its
    // own units and the panel's scale doubles that.
    GameObject* child = Make("Fill", panel, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    RT(child)->m_pivot = {0, 0};
    // Panel: 400 x 200 on screen centred at (500, 300); the child is its left half.
    EXPECT_EQ(RT(panel)->ScreenRect(), (Rect{300, 200, 400, 200}));
    EXPECT_EQ(RT(child)->ScreenRect(), (Rect{300, 200, 200, 200}));
    // The point lies (100, 100) pixels from the child's pivot at (300, 200); divided by the
    // inherited scale of 2 that is (50, 50).
    EXPECT_EQ(RT(child)->ScreenToLocal({400, 300}), Vector2(50, 50));
}

TEST_F(Layout, TheScalerKeepsTheReferenceResolution) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        float expected;  // for an 800 x 600 screen against 400 x 400
    };
    // The width ratio is 800 / 400 = 2 and the height ratio 600 / 400 = 1.5. Expand takes the
    // smaller, Shrink the larger, and a match of 0.5 gives their geometric mean, sqrt(2 * 1.5),
    // not the average 1.75.
    const Case cases[] = {
        {ScreenMatchMode::Expand, 0, 1.5f},
        {ScreenMatchMode::Shrink, 0, 2.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(3.0f)},
    };
    auto* scaler = canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->m_referenceResolution = {400, 400};
    for (auto& c : cases) {
        scaler->m_screenMatchMode = c.mode;
        scaler->m_matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5f) << EnumName(c.mode) << " " << c.match;
    }
    // Expand: a full-width bar of the reference fits, centred.
    scaler->m_screenMatchMode = ScreenMatchMode::Expand;
    GameObject* bar = Box("Bar", canvas->GetGameObject(), {0, 0}, {400, 100});
    EXPECT_EQ(RT(bar)->ScreenRect(), (Rect{100, 225, 600, 150}));
    EXPECT_EQ(canvas->CanvasSize(), Vector2(800 / 1.5f, 400));
    // A bigger screen (the window was resized) re-scales at once.
    Engine::Screen::SetHeadlessSize(1600, 1200);
    // The ratios are now 4 and 3, so Expand gives 3 and the untouched 400 x 100 bar becomes 1200 x
    // 300 around (800, 600).
    EXPECT_EQ(RT(bar)->ScreenRect(), (Rect{200, 450, 1200, 300}));
}

TEST_F(Layout, GroupAlphasMultiplyAndAGroupCanStandAlone) {
    GameObject* a = Box("A", canvas->GetGameObject(), {0, 0}, {10, 10});
    GameObject* b = Box("B", a, {0, 0}, {10, 10});
    GameObject* c = Box("C", b, {0, 0}, {10, 10});
    a->AddComponent<CanvasGroup>()->m_alpha = 0.5f;
    b->AddComponent<CanvasGroup>()->m_alpha = 0.5f;
    // C has no group of its own yet and still takes 0.5 * 0.5 from B and A.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(c), 0.25f);
    auto* own = c->AddComponent<CanvasGroup>();
    own->m_alpha = 0.8f;
    own->m_ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(c), 0.8f);
    // A disabled group drops out of the product, leaving A's 0.5 for B instead of 0.25.
    b->GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(b), 0.5f);
}

} // namespace
