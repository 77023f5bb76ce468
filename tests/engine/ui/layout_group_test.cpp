// Rows, columns, content that sizes itself, and a scrolling list.
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITest::UIFixture;

namespace {

struct Layouts : UIFixture {
    // A 400 x 300 panel centred on the 800 x 600 screen: x 200..600, y 150..450.
    GameObject* panel = nullptr;
    Layouts() { panel = Box("Panel", canvas->GetGameObject(), {0, 0}, {400, 300}); }
    std::vector<GameObject*> Kids(int n, Vector2 size) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(Box("Item" + std::to_string(i), panel, {0, 0}, size));
        return out;
    }
};

TEST_F(Layouts, AColumnStacksFromTheTopLeftWithPaddingAndSpacing) {
    auto kids = Kids(3, {100, 20});
    RT(kids[1])->m_pivot = {0, 0};  // pivots do not change where a child lands
    auto* g = panel->AddComponent<VerticalLayoutGroup>();
    g->m_padding = {10, 10, 10, 10};
    g->m_spacing = 5;
    UISystem::Get().RebuildLayout();
    EXPECT_EQ(RT(kids[0])->ScreenRect(), (Rect{210, 420, 100, 20}));
    EXPECT_EQ(RT(kids[1])->ScreenRect(), (Rect{210, 395, 100, 20}));
    EXPECT_EQ(RT(kids[2])->ScreenRect(), (Rect{210, 370, 100, 20}));
    EXPECT_FLOAT_EQ(g->PreferredSize(1), 10 + 20 * 3 + 5 * 2 + 10);
    EXPECT_FLOAT_EQ(g->PreferredSize(0), 120);
}

TEST_F(Layouts, ARowCanShareOutItsWidthOrCentreItsChildren) {
    auto kids = Kids(4, {50, 30});
    kids[3]->AddComponent<LayoutElement>()->m_ignoreLayout = true;
    auto* g = panel->AddComponent<HorizontalLayoutGroup>();
    g->m_childControlWidth = g->m_childForceExpandWidth = true;
    g->m_childControlHeight = g->m_childForceExpandHeight = true;
    UISystem::Get().RebuildLayout();
    for (int i = 0; i < 3; ++i) {
        Rect r = RT(kids[i])->ScreenRect();
        EXPECT_NEAR(r.x, 200 + 400.0f / 3 * i, 1e-3f) << i;
        EXPECT_NEAR(r.width, 400.0f / 3, 1e-3f) << i;
        EXPECT_EQ(r.y, 150);
        EXPECT_EQ(r.height, 300);
    }
    EXPECT_EQ(RT(kids[3])->ScreenRect(), (Rect{375, 285, 50, 30}));  // left alone

    g->m_childControlWidth = g->m_childForceExpandWidth = false;
    g->m_childControlHeight = g->m_childForceExpandHeight = false;
    g->m_childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 3; ++i) RT(kids[i])->m_sizeDelta = {50, 30};
    kids[1]->AddComponent<LayoutElement>()->m_preferredWidth = 80;  // only counts when the group controls widths
    UISystem::Get().RebuildLayout();
    EXPECT_EQ(RT(kids[0])->ScreenRect(), (Rect{325, 285, 50, 30}));
    EXPECT_EQ(RT(kids[2])->ScreenRect(), (Rect{425, 285, 50, 30}));
}

TEST_F(Layouts, ContentGrowsWithItsChildrenAndScrollsWithinItsViewport) {
    // The panel is the viewport; the content hangs from its top, 10 rows of 50.
    GameObject* content = Make("Content", panel, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    RT(content)->m_pivot = {0.5f, 1};
    auto* g = content->AddComponent<VerticalLayoutGroup>();
    g->m_childControlWidth = g->m_childForceExpandWidth = true;
    content->AddComponent<ContentSizeFitter>()->m_verticalFit = FitMode::PreferredSize;
    GameObject* first = nullptr;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        GameObject* row = Box("Row" + std::to_string(i), content, {0, 0}, {10, 50});
        row->AddComponent<Image>();
        if (i == 0) { first = row; row->AddComponent<Button>()->OnClick().Add([&] { ++clicks; }); }
    }
    panel->AddComponent<Image>();
    auto* scroll = panel->AddComponent<ScrollRect>();
    scroll->m_content = RT(content);
    std::vector<Vector2> seen;
    scroll->OnValueChanged().Add([&](Vector2 p) { seen.push_back(p); });
    UISystem::Get().RebuildLayout();
    EXPECT_EQ(RT(content)->ScreenRect(), (Rect{200, -50, 400, 500}));
    EXPECT_EQ(RT(first)->ScreenRect(), (Rect{200, 400, 400, 50}));
    EXPECT_EQ(scroll->NormalizedPosition(), Vector2(0, 1));

    // A drag up by 100 px on the first row moves the list and clicks nothing.
    Play("0 drag 400 420 400 520 0.2", 20);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(RT(first)->ScreenRect(), (Rect{200, 500, 400, 50}));
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1 - 100.0f / 200.0f, 1e-5f);
    // Dragging far past the end stops with the last row at the bottom.
    Play("0.5 drag 400 200 400 900 0.2", 30);
    EXPECT_EQ(RT(content)->ScreenRect(), (Rect{200, 150, 400, 500}));
    EXPECT_EQ(scroll->NormalizedPosition().y, 0.0f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Vector2(0, 0));
    // Back to the top, then a tap on the first row is a click.
    scroll->SetNormalizedPosition({0, 1});
    Play("0.9 tap 400 420", 10);
    EXPECT_EQ(clicks, 1);
}

} // namespace
