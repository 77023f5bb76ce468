// Toggles and sliders driven by pointers.
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITest::UIFixture;

namespace {

// A slider that reports dragging the way the game's HUD wants it.
struct DragSlider : Slider {
    std::vector<std::string> seen;
    void OnPointerDown(PointerEventData& e) override { Slider::OnPointerDown(e); seen.push_back("down"); }
    void OnDrag(PointerEventData& e) override { Slider::OnDrag(e); seen.push_back("drag"); }
    void OnPointerUp(PointerEventData& e) override { Slider::OnPointerUp(e); seen.push_back("up"); }
};

struct Controls : UIFixture {};

TEST_F(Controls, AToggleFlipsOnEachClickAndReportsOnlyChanges) {
    GameObject* go = Box("Sound", canvas->GetGameObject(), {0, 0}, {50, 50});
    go->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    std::vector<bool> seen;
    t->OnValueChanged().Add([&](bool on) { seen.push_back(on); });
    Play("0 tap 400 300\n0.2 tap 400 300", 30);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(t->IsOn());
}

TEST_F(Controls, ASliderFollowsThePointerInWholeNumbersWithinItsRange) {
    // 200 px wide, from x = 300 to 500.
    GameObject* go = Box("Speed", canvas->GetGameObject(), {0, 0}, {200, 20});
    go->AddComponent<Image>();
    GameObject* fill = Make("Fill", go, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    auto* s = go->AddComponent<DragSlider>();
    s->m_minValue = 1;
    s->m_maxValue = 11;
    s->m_wholeNumbers = true;
    s->m_fillRect = RT(fill);
    std::vector<float> values;
    s->OnValueChanged().Add([&](float v) { values.push_back(v); });
    // Press at 25 % (value 3.5 -> 4), drag to 80 % (9), on past the end (11), release.
    Play("0 down 1 350 300\n0.1 move 1 460 300\n0.2 move 1 700 300\n0.3 up 1", 30);
    EXPECT_EQ(values, (std::vector<float>{4, 9, 11}));
    EXPECT_EQ(s->seen, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_FLOAT_EQ(RT(fill)->m_anchorMax.x, 1.0f);
    s->SetValue(-5);
    EXPECT_EQ(s->Value(), 1);
    EXPECT_FLOAT_EQ(RT(fill)->m_anchorMax.x, 0.0f);
    EXPECT_EQ(values.back(), 1);
}

TEST_F(Controls, AVerticalSliderReadsTheHeight) {
    GameObject* go = Box("Zoom", canvas->GetGameObject(), {0, 0}, {20, 200});  // y 200..400
    go->AddComponent<Image>();
    auto* s = go->AddComponent<Slider>();
    s->m_direction = SliderDirection::TopToBottom;
    Play("0 tap 400 350", 10);
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
}

// A control stays pressed while any finger that pressed it holds it, and
// one that takes no input never shows pressed.
TEST_F(Controls, PressedLastsUntilTheLastFingerLiftsAndNeedsInteractable) {
    GameObject* go = Box("Fire", canvas->GetGameObject(), {0, 0}, {200, 100});
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    Play("0 down 1 380 300\n0.1 down 2 420 300\n0.2 up 1\n0.4 up 2\n0.6 down 3 400 300", 18);  // to 0.3 s
    EXPECT_TRUE(b->IsPressed()) << "the second finger still holds it";
    b->SetInteractable(false);
    EXPECT_FALSE(b->IsPressed());
    b->SetInteractable(true);
    runtime.RunFrames(12);  // to 0.5 s
    EXPECT_FALSE(b->IsPressed());
    b->SetInteractable(false);
    runtime.RunFrames(12);  // to 0.7 s
    b->SetInteractable(true);
    EXPECT_FALSE(b->IsPressed()) << "a press while it took no input does not count";
}

// The first finger on a slider moves it; a second one moves nothing until
// the first lifts.
TEST_F(Controls, ASliderFollowsOnlyTheFingerThatTookIt) {
    GameObject* go = Box("Speed", canvas->GetGameObject(), {0, 0}, {200, 20});  // x 300..500
    go->AddComponent<Image>();
    auto* s = go->AddComponent<Slider>();
    Play("0 down 1 350 300\n0.1 down 2 450 300\n0.2 move 2 480 300\n0.3 move 1 400 300\n0.5 up 1\n0.5 up 2", 25);
    EXPECT_FLOAT_EQ(s->Value(), 0.5f);
    EXPECT_GE(s->DraggingPointer(), 0);
    runtime.RunFrames(10);
    EXPECT_EQ(s->DraggingPointer(), -1);
}

} // namespace
