// A scrolling list under play: two fingers on it, the mouse wheel, and
// scripted clicks on rows that are scrolled out of view or covered.
#include "engine/core/Log.h"
#include "engine/input/SdlInputSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

#include <SDL.h>

#include <sstream>

using namespace Engine;
using UITest::UIFixture;

namespace {

struct Lists : UIFixture {
    // A 400 x 300 viewport centred on the 800 x 600 screen (x 200..600,
    // y 150..450) holding ten 50 px rows, the first at the top; a Play
    // button lies beneath its bottom edge, outside it.
    GameObject* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<std::string> clicked;
    LogCapture log;
    Lists() {
        GameObject* play = Box("Play", canvas->GetGameObject(), {0, -250}, {200, 100});
        play->AddComponent<Image>();
        play->AddComponent<Button>()->OnClick().Add([this] { clicked.push_back("Play"); });
        GameObject* list = Box("List", canvas->GetGameObject(), {0, 0}, {400, 300});
        list->AddComponent<Image>();
        list->AddComponent<RectMask2D>();
        scroll = list->AddComponent<ScrollRect>();
        content = Make("Content", list, {0, 1}, {1, 1}, {0, 0}, {0, 0});
        RT(content)->m_pivot = {0.5f, 1};
        auto* g = content->AddComponent<VerticalLayoutGroup>();
        g->m_childControlWidth = g->m_childForceExpandWidth = true;
        content->AddComponent<ContentSizeFitter>()->m_verticalFit = FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            std::string name = "Row" + std::to_string(i);
            GameObject* row = Box(name, content, {0, 0}, {10, 50});
            row->AddComponent<Image>();
            row->AddComponent<Button>()->OnClick().Add([this, name] { clicked.push_back(name); });
        }
        scroll->m_content = RT(content);
        UISystem::Get().RebuildLayout();
    }
    float ContentTop() const { return RT(content)->ScreenRect().Max().y; }
};

TEST_F(Lists, TwoFingersDraggingOneListUpMoveItWithTheFirstOnly) {
    // Both fingers go up 5 px a frame, the second 50 px below the first: if
    // both steered the list it would jump between them.
    std::ostringstream s;
    s << "0 down 1 380 330\n0 down 2 420 280\n";
    for (int k = 1; k <= 20; ++k)
        s << k / 60.0 << " move 1 380 " << 330 + 5 * k << "\n" << k / 60.0 << " move 2 420 " << 280 + 5 * k << "\n";
    s << "0.4 up 2\n0.4 up 1\n";
    std::string error;
    InputSystem::Get().AddSource(ScriptedInput::Parse(s.str(), error));
    std::vector<float> tops;
    for (int f = 0; f < 30; ++f) {
        runtime.RunFrames(1);
        tops.push_back(ContentTop());
    }
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i], tops[i - 1]) << "frame " << i;
    EXPECT_FLOAT_EQ(tops.back(), 450 + 100) << "it followed the first finger";
    EXPECT_TRUE(clicked.empty());
}

TEST_F(Lists, TheWheelScrollsTheListUnderTheCursor) {
    Play("0 wheel 400 300 -2", 6);  // towards the user: shows the rows below
    EXPECT_FLOAT_EQ(ContentTop(), 450 + 2 * scroll->m_scrollSensitivity);
    Play("0.2 wheel 400 300 1", 12);
    EXPECT_FLOAT_EQ(ContentTop(), 450 + scroll->m_scrollSensitivity);
    Play("0.4 wheel 400 300 5", 12);  // never past the top
    EXPECT_FLOAT_EQ(ContentTop(), 450);
    Play("0.6 wheel 700 300 -2", 12);  // beside the list: no scroll
    EXPECT_FLOAT_EQ(ContentTop(), 450);
}

// The window's wheel: a sideways wheel, or the vertical one with Shift held,
// scrolls a sideways list.
TEST_F(Lists, ASidewaysWheelOrShiftScrollsSideways) {
    GameObject* strip = Box("Strip", canvas->GetGameObject(), {0, 250}, {400, 80});  // x 200..600, y 510..590
    strip->AddComponent<Image>();
    auto* sideways = strip->AddComponent<ScrollRect>();
    sideways->m_horizontal = true;
    sideways->m_vertical = false;
    GameObject* cards = Make("Cards", strip, {0, 0}, {0, 1}, {500, 0}, {1000, 0});  // x 200..1200
    sideways->m_content = RT(cards);
    auto* sdl = InputSystem::Get().AddSource<SdlInputSource>(800, 600);
    auto send = [&](const SDL_Event& e) {
        sdl->Handle(&e);
        runtime.RunFrames(2);
    };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.mouseX = 400;
    wheel.wheel.mouseY = 50;  // window rows from the top: y 550
    wheel.wheel.preciseX = 1;  // to the right: shows what is to the right
    send(wheel);
    EXPECT_FLOAT_EQ(RT(cards)->ScreenRect().x, 200 - sideways->m_scrollSensitivity);
    SDL_Event shift{};
    shift.type = SDL_KEYDOWN;
    shift.key.keysym.sym = SDLK_LSHIFT;
    shift.key.keysym.mod = KMOD_LSHIFT;
    send(shift);
    wheel.wheel.preciseX = 0;
    wheel.wheel.preciseY = -2;  // towards the user, with Shift: to the right
    send(wheel);
    EXPECT_FLOAT_EQ(RT(cards)->ScreenRect().x, 200 - 3 * sideways->m_scrollSensitivity);
    shift.type = SDL_KEYUP;
    shift.key.keysym.mod = KMOD_NONE;
    send(shift);
    send(wheel);  // without Shift the vertical wheel moves this list nowhere
    EXPECT_FLOAT_EQ(RT(cards)->ScreenRect().x, 200 - 3 * sideways->m_scrollSensitivity);
}

TEST_F(Lists, AScriptedClickHitsOnlyWhatIsVisibleAndSaysWhyNot) {
    // A panel over the middle rows.
    GameObject* cover = Box("Cover", canvas->GetGameObject(), {0, 0}, {400, 60});
    cover->AddComponent<Image>();
    Play("0 click Canvas/List/Content/Row9\n"  // below the viewport, where Play lies
         "0.2 click Canvas/List/Content/Row3\n"  // y 250..300: its centre is under the cover
         "0.4 click Canvas/List/Content/Row0\n",
         40);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Row0"}));
    EXPECT_EQ(log.Count(LogLevel::Error, "script line 1: 'Canvas/List/Content/Row9' is not visible"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "script line 2: 'Canvas/List/Content/Row3' is covered at (400, 275) by 'Canvas/Cover'"), 1);
    // Scrolled into view, the last row takes its click.
    scroll->SetNormalizedPosition({0, 0});
    Play("0.8 click Canvas/List/Content/Row9", 20);
    EXPECT_EQ(clicked.back(), "Row9");
}

} // namespace
