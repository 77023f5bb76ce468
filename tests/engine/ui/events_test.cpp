// Pointers on the UI: the topmost raycast target gets the events, a click
// needs down and up on the same control, and pointers the UI takes never
// reach a gesture.
#include "engine/input/ScreenTransformGesture.h"
#include "engine/input/TapGesture.h"
#include "engine/input/UIInputModule.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;
using UITest::UIFixture;

namespace {

// Records every pointer event it receives as "name:event".
struct Probe : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
               IDragHandler, IEndDragHandler {
    VW_COMPONENT(Probe)
public:
    std::vector<std::string>* log = nullptr;
    void Note(const char* what) {  // runs of the same event count once
        std::string line = GetGameObject()->Name() + ":" + what;
        if (log->empty() || log->back() != line) log->push_back(line);
    }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

struct Events : UIFixture {
    std::vector<std::string> log;
    GameObject* button = nullptr;
    int clicks = 0;
    Events() {
        // A 200 x 100 button centred at (400, 300).
        button = Box("OK", canvas->GetGameObject(), {0, 0}, {200, 100});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->OnClick().Add([this] { ++clicks; });
    }
    Probe* AddProbe(GameObject* go) {
        auto* p = go->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
};

TEST_F(Events, AClickOnAButtonCallsItsHandlerAndAClickBesideItDoesNot) {
    auto* tap = GameObject::Create("Gestures")->AddComponent<TapGesture>();
    int gestureTaps = 0;
    tap->Tapped.Add([&] { ++gestureTaps; });
    Play("0 down 1 400 300\n0.05 up 1\n0.2 tap 520 300\n0.4 tap 499 349", 2);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    runtime.RunFrames(40);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(clicks, 2);       // the centre and just inside the corner
    EXPECT_EQ(gestureTaps, 1);  // beside it: the game's gestures have it
}

// A scene loading over another brings its own event system: a click still
// counts once, handled by the event system enabled last.
TEST_F(Events, WithTwoEventSystemsAClickCountsOnce) {
    auto* second = GameObject::Create("EventSystem (loading scene)")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), second);
    Play("0 tap 400 300", 10);
    EXPECT_EQ(clicks, 1);
    DestroyImmediate(second->GetGameObject());
    Play("0.3 tap 400 300", 20);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Events, ReleasingAwayFromThePressedControlIsNoClick) {
    Play("0 drag 400 300 700 300 0.2\n0.5 drag 700 300 400 300 0.2", 60);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Events, TheTopmostTargetTakesThePointer) {
    GameObject* cover = Box("Cover", canvas->GetGameObject(), {0, 0}, {50, 50});  // later sibling: on top
    cover->AddComponent<Image>();
    AddProbe(cover);
    Canvas* popup = MakeCanvas("Popup", 5);
    GameObject* sheet = Box("Sheet", popup->GetGameObject(), {-120, 0}, {100, 100});
    sheet->AddComponent<Image>();
    AddProbe(sheet);
    UISystem& ui = UISystem::Get();
    EXPECT_EQ(ui.RaycastTop({400, 300})->GetGameObject(), cover);
    EXPECT_EQ(ui.RaycastTop({310, 300})->GetGameObject(), sheet);  // over the button too, higher canvas
    EXPECT_EQ(ui.RaycastAll({310, 300}).size(), 2u);
    // Moving the cover behind the button gives the button the point again.
    cover->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(ui.RaycastTop({400, 300})->GetGameObject(), button);
    // Not a target, or under a group that lets raycasts through: passed over.
    sheet->GetComponent<Image>()->m_raycastTarget = false;
    EXPECT_EQ(ui.RaycastTop({310, 300})->GetGameObject(), button);
    button->AddComponent<CanvasGroup>()->m_blocksRaycasts = false;
    EXPECT_EQ(ui.RaycastTop({310, 300}), nullptr);
    // A disabled raycaster makes its canvas transparent to pointers.
    button->GetComponent<CanvasGroup>()->m_blocksRaycasts = true;
    sheet->GetComponent<Image>()->m_raycastTarget = true;
    popup->GetGameObject()->AddComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(ui.RaycastTop({310, 300})->GetGameObject(), button);
    popup->GetGameObject()->SetActive(false);
    EXPECT_EQ(ui.RaycastTop({400, 300})->GetGameObject(), button);
}

TEST_F(Events, DownUpClickAndDragReachTheNearestHandlers) {
    GameObject* icon = Box("Icon", button, {0, 0}, {20, 20});
    icon->AddComponent<Image>();
    GameObject* list = Box("List", canvas->GetGameObject(), {-300, 0}, {150, 300});
    list->AddComponent<Image>();
    AddProbe(list);
    // The icon has no handler: its button's click handles the press. A drag
    // ends without a click.
    Play("0 tap 400 300\n0.2 drag 100 300 100 400 0.2", 40);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"List:down", "List:begin", "List:drag", "List:up", "List:end"}));
}

// A knob that only drags, inside a list that handles everything.
struct Knob : Behaviour, IDragHandler {
    VW_COMPONENT(Knob)
public:
    int drags = 0;
    void OnDrag(PointerEventData&) override { ++drags; }
};

TEST_F(Events, DragEventsStayOnTheObjectThatTookTheDrag) {
    GameObject* list = Box("List", canvas->GetGameObject(), {-300, 0}, {150, 300});
    list->AddComponent<Image>();
    AddProbe(list);
    GameObject* knob = Box("Knob", list, {0, 0}, {40, 40});
    knob->AddComponent<Image>();
    auto* k = knob->AddComponent<Knob>();
    Play("0 drag 100 300 100 400 0.2", 30);
    EXPECT_GT(k->drags, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"List:down", "List:up"}));
}

TEST_F(Events, ANonInteractableButtonStillKeepsThePointerFromTheGame) {
    auto* tap = GameObject::Create("Gestures")->AddComponent<TapGesture>();
    int gestureTaps = 0;
    tap->Tapped.Add([&] { ++gestureTaps; });
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->m_interactable = false;
    Play("0 tap 400 300", 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(gestureTaps, 0);
    group->m_interactable = true;
    button->GetComponent<Button>()->SetInteractable(false);
    Play("0.3 tap 400 300", 20);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Events, WithoutItsInputModuleTheEventSystemHearsNothing) {
    auto* gesture = GameObject::Create("Gestures")->AddComponent<ScreenTransformGesture>();
    events->GetComponent<UIInputModule>()->SetEnabled(false);
    Play("0 tap 400 300", 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(gesture->State(), GestureState::Idle);
    events->GetComponent<UIInputModule>()->SetEnabled(true);
    Play("0.3 tap 400 300", 20);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, ScriptsClickUIObjectsByPath) {
    Play("0 click Canvas/OK\n0.2 click Canvas/Missing", 30);
    EXPECT_EQ(clicks, 1);
}

} // namespace
