// The UI manager: its set-up, the popup stack with the shared dim, the UI
// and absolute-UI containers, and the failure paths.
#include "tests/framework/ui/FrameworkUIFixture.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UIInputModule.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Selectable.h"
#include "framework/core/ObjectPoolExtensions.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MNotificationManager.h"
#include "framework/ui/MRaycastTarget.h"
#include "framework/ui/MUIManager.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace M;
using FrameworkUITest::FrameworkUIFixture;

namespace {

// Gives each test the manager and a count of M_POPUP_CLOSE messages. The base constructor clears
// old observers before this one is added, and the base destructor removes it again, so the
// captured pointer does not outlive the test.
struct ManagerTest : FrameworkUIFixture {
    MUIManager* ui = nullptr;
    int popupCloses = 0;

    ManagerTest() {
        ui = MUIManager::instance();
        MNotificationManager::AddObserver(MMessage::M_POPUP_CLOSE, [this](const MNotificationManager::Notification& n) {
            EXPECT_EQ(n.sender, ui);
            ++popupCloses;
        });
    }

    // A popup template with a 0.25 s scale transition.
    GameObject* PopupTemplate(const std::string& name, bool dimClick = true) {
        // At 60 frames per second 0.25 s is 15 frames, so the tests below run 20 or more when they
        // need the transition finished. Scale 0 is the hidden end and 1 the shown end.
        return MakeTemplate(name, true, [&](GameObject* go) {
            auto* item = go->GetComponent<MUIItem>();
            item->transitionType = TRANSITION_TYPE::SCALE;
            item->transitionDuration = 0.25f;
            item->transitionStartVector = {0, 0, 0};
            item->transitionEndVector = {1, 1, 1};
            item->useDimClick = dimClick;
            go->AddComponent<Image>();  // a popup catches the pointers over it
        });
    }
    static int Index(MUIItem* item) { return item->GetTransform()->GetSiblingIndex(); }
    // Sibling order decides what is drawn on top within a canvas, so the tests compare indices to
    // find out what the dim covers.
    static int DimIndex() { return MUIManager::dim()->GetTransform()->GetSiblingIndex(); }
    static float DimAlphaNow() { return MUIManager::dim()->colorImage()->m_color.a; }
};

TEST_F(ManagerTest, SetUpBuildsTheCameraThreeOrderedCanvasesAndAnInactiveDim) {
    const int uiLayer = Layers::NameToLayer("UI");
    EXPECT_EQ(ui->GetGameObject()->Layer(), uiLayer);
    Camera* cam = MUIManager::uiCamera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->GetGameObject()->Name(), "MUICamera");
    EXPECT_EQ(cam->GetTransform()->Parent(), ui->GetTransform());
    EXPECT_EQ(cam->m_clearFlags, CameraClearFlags::Depth);
    // The mask has exactly the UI layer's bit set, so the camera draws nothing from other layers.
    EXPECT_EQ(cam->m_cullingMask, 1 << uiLayer);
    EXPECT_TRUE(cam->m_orthographic);
    // An orthographic size is half the visible height: 300 for the fixture's 600-pixel screen.
    EXPECT_FLOAT_EQ(cam->m_orthographicSize, 300.0f);
    EXPECT_FLOAT_EQ(cam->m_farClipPlane, 2000.0f);
    auto layers = InputSystem::Get().Layers().Layers();
    ASSERT_FALSE(layers.empty());
    // The front layer is asked first, which lets the UI take a touch before the layers behind it.
    EXPECT_EQ(layers.front(), cam->GetComponent<UITouchLayer>()) << "the UI's touch layer comes first";

    // The orders are consecutive: 32765 for the UI, 32766 for absolute UI, 32767 for popups, so a
    // popup covers both others. The names are compared as exact text, including the spelling of
    // the third.
    struct Expect { Canvas* canvas; const char* name; int order; };
    for (const Expect& e : {Expect{MUIManager::uiCanvas(), "MUICanvas", 32765},
                            Expect{MUIManager::uiAbsoluteCanvas(), "MUIAbsoluteCanvas", 32766},
                            Expect{MUIManager::popupCanvas(), "MPopupCanvers", 32767}}) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(e.canvas);
        EXPECT_EQ(e.canvas->GetGameObject()->Name(), e.name);
        EXPECT_EQ(e.canvas->GetGameObject()->Layer(), uiLayer);
        EXPECT_EQ(e.canvas->m_sortingOrder, e.order);
        EXPECT_EQ(e.canvas->m_renderMode, RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(e.canvas->m_worldCamera.Get(), cam);
        // The canvas plane lies halfway to the camera's far plane of 2000, so it is inside the
        // visible range.
        EXPECT_FLOAT_EQ(e.canvas->m_planeDistance, 1000.0f);
        EXPECT_EQ(e.canvas->m_sortingLayerName, "UI");
        EXPECT_TRUE(e.canvas->GetComponent<GraphicRaycaster>());
        auto* scaler = e.canvas->GetComponent<CanvasScaler>();
        ASSERT_TRUE(scaler);
        EXPECT_EQ(scaler->m_uiScaleMode, ScaleMode::ScaleWithScreenSize);
        EXPECT_EQ(scaler->m_referenceResolution, Vector2(1920, 1080));
        EXPECT_EQ(scaler->m_screenMatchMode, ScreenMatchMode::Expand);
    }
    MDim* dim = MUIManager::dim();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->GetTransform()->Parent(), MUIManager::popupCanvasTrans());
    EXPECT_FALSE(dim->GetGameObject()->ActiveSelf());
    // The texture itself is opaque black. The transparency comes from the alpha of the image's
    // colour, which is what DimAlphaNow reads.
    EXPECT_EQ(dim->textureColor(), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(dim->colorTexture()->GetPixel(1, 1), Color::Black());
}

TEST_F(ManagerTest, PopupsStackWithTheDimDirectlyBeneathTheTopOne) {
    MUIItem* first = ui->ShowPopup(PopupTemplate("First"), true, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), UI_TYPE::POPUP);
    EXPECT_EQ(first->depth(), 1);
    EXPECT_EQ(first->GetTransform()->Parent(), MUIManager::popupCanvasTrans());
    EXPECT_TRUE(MUIManager::dim()->GetGameObject()->ActiveSelf());
    EXPECT_LT(DimIndex(), Index(first));
    // 40 frames are 0.67 s, enough for both the popup's 0.25 s and the dim's 0.5 s fade. The alpha
    // then equals the default DimAlpha of 0.5.
    Frames(40);
    EXPECT_EQ(first->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_FLOAT_EQ(DimAlphaNow(), 0.5f);

    MUIItem* second = ui->ShowPopup(PopupTemplate("Second"), true, true);
    EXPECT_EQ(second->depth(), 2);
    EXPECT_EQ(MUIManager::PopupCount(), 2);
    EXPECT_EQ(MUIManager::currentPopup(), second);
    EXPECT_EQ(MUIManager::prevPopup(), first);
    // With the first popup at index i, the dim must be at i + 1 and the second popup at i + 2, so
    // the dim covers the first but not the second.
    EXPECT_EQ(Index(first) + 1, DimIndex());
    EXPECT_EQ(DimIndex() + 1, Index(second));
    Frames(20);
    EXPECT_EQ(first->uiState.current(), MUIItem::STATE::HIDE) << "the popup beneath plays its hide";
    EXPECT_FALSE(first->go()->ActiveSelf());
    EXPECT_EQ(second->uiState.current(), MUIItem::STATE::SHOW);

    // Count and sibling order change within the call, while the hide of the second popup and the
    // return of the first take the frames that follow.
    ui->Close(second);
    EXPECT_EQ(MUIManager::PopupCount(), 1);
    EXPECT_EQ(DimIndex() + 1, Index(first)) << "the dim moves beneath the first popup again";
    Frames(20);
    EXPECT_EQ(first->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_EQ(second->uiState.current(), MUIItem::STATE::REMOVED);
    EXPECT_FALSE(IsSpawned(second->go())) << "a pooled popup goes back to the pool";
    // The message is posted when the stack becomes empty, not for each popup: one is still open
    // here.
    EXPECT_EQ(popupCloses, 0);

    ui->ClosePopup();
    EXPECT_EQ(MUIManager::PopupCount(), 0);
    EXPECT_EQ(MUIManager::currentPopup(), nullptr);
    EXPECT_EQ(popupCloses, 1);
    // 15 frames are 0.25 s, half of the fade, so the dim is still active and partly visible.
    // Another 20 make 35 frames, or 0.58 s, past the end of the fade.
    Frames(15);
    EXPECT_GT(DimAlphaNow(), 0.0f) << "the dim fades out over half a second";
    EXPECT_TRUE(MUIManager::dim()->GetGameObject()->ActiveSelf());
    Frames(20);
    EXPECT_FALSE(MUIManager::dim()->GetGameObject()->ActiveSelf());
    // The stack is empty now, and the first popup has already been closed, so neither call may
    // post a second message.
    ui->ClosePopup();
    ui->Close(first);
    EXPECT_EQ(popupCloses, 1) << "closing again changes nothing";
}

TEST_F(ManagerTest, CloseAllPopupDisposesWithoutTransitionsAndPostsOnce) {
    // With no popup open nothing is closed, so nothing is posted.
    ui->CloseAllPopup();
    EXPECT_EQ(popupCloses, 0);
    std::vector<MUIItem*> items;
    for (const char* n : {"A", "B", "C"}) items.push_back(ui->ShowPopup(PopupTemplate(n), true, true));
    // Two frames leave the top popup in the middle of its 15-frame show. CloseAllPopup has to cope
    // with unfinished transitions too.
    Frames(2);
    ui->CloseAllPopup();
    EXPECT_EQ(popupCloses, 1);
    EXPECT_EQ(MUIManager::PopupCount(), 0);
    for (MUIItem* i : items) {
        // No frame has run since the call, so REMOVED here means that the items went without
        // playing a hide.
        EXPECT_EQ(i->uiState.current(), MUIItem::STATE::REMOVED);
        EXPECT_FALSE(IsSpawned(i->go()));
    }
    // The dim, unlike the popups, still fades out and needs its 30 frames before it turns
    // inactive.
    Frames(40);
    EXPECT_FALSE(MUIManager::dim()->GetGameObject()->ActiveSelf());
}

TEST_F(ManagerTest, APooledPopupComesBackRegisteredAfreshEachTimeItOpens) {
    GameObject* t = MakeTemplate("Options", true, [](GameObject* go) {
        auto* item = go->GetComponent<MUIItem>();
        item->transitionType = TRANSITION_TYPE::ALPHA;
        item->transitionDuration = 0.25f;
        item->transitionStartValue = 0;
        item->transitionEndValue = 1;
    });
    MUIItem* first = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // New counters for each round: a listener left over from an earlier registration must not
        // add to them.
        int shown = 0, removed = 0;
        MUIItem* p = ui->ShowPopup(t, true, true);
        ASSERT_TRUE(p);
        if (!first) first = p;
        // The copy was returned to the pool at the end of the previous round, so the same pointer
        // comes back.
        EXPECT_EQ(p, first) << "the pool hands the same copy out again";
        // The depth is 1 in every round, as the popup before it has left the stack.
        EXPECT_EQ(p->depth(), 1);
        // Handlers are dropped once an item is removed, so a reused copy needs them set again.
        // They are set before any frame runs, in time for the end of the show.
        p->ShowComplete = [&] { ++shown; };
        p->RemoveComplete = [&] { ++removed; };
        // Checked before the first frame: a reused copy must start from its hidden alpha at once,
        // or it would flash at full strength.
        EXPECT_FLOAT_EQ(p->canvasGroup()->m_alpha, 0.0f) << "it fades in from its hidden alpha";
        Frames(20);
        EXPECT_EQ(p->uiState.current(), MUIItem::STATE::SHOW);
        EXPECT_FLOAT_EQ(p->canvasGroup()->m_alpha, 1.0f);
        EXPECT_TRUE(p->go()->ActiveInHierarchy());
        EXPECT_EQ(p->GetTransform()->Parent(), MUIManager::popupCanvasTrans());
        // Closes through the item instead of the manager. It is the only popup, so each round
        // empties the stack and posts once, which gives the three messages counted at the end.
        p->Close();
        Frames(20);
        EXPECT_EQ(p->uiState.current(), MUIItem::STATE::REMOVED);
        EXPECT_FALSE(IsSpawned(p->go()));
        EXPECT_EQ(shown, 1) << "one listener per registration";
        EXPECT_EQ(removed, 1);
    }
    EXPECT_EQ(popupCloses, 3);
}

TEST_F(ManagerTest, PopupWithoutDimLeavesTheDimAloneButItsCloseStillPosts) {
    // Both flags are false: the copy is not pooled and the dim is not raised.
    MUIItem* p = ui->ShowPopup(PopupTemplate("NoDim"), false, false);
    Ref<GameObject> obj = p->go();
    EXPECT_FALSE(MUIManager::dim()->GetGameObject()->ActiveSelf());
    // The dim stays the first child of the popup canvas, below the popup.
    EXPECT_EQ(DimIndex(), 0);
    Frames(20);
    ui->Close(p);
    EXPECT_EQ(popupCloses, 1);
    // No popup is left, and the dim's depth is then -1 even though it was not shown for this
    // popup.
    EXPECT_EQ(MUIManager::dim()->depth(), -1) << "the dim's depth still follows the count";
    // One frame of the 15-frame hide has passed, so the object must still exist. The 40 frames
    // below let the hide finish and the destruction follow.
    Frames(1);
    EXPECT_TRUE(obj) << "its hide plays first";
    Frames(40);
    EXPECT_FALSE(obj) << "then the unpooled popup is destroyed";
}

TEST_F(ManagerTest, ClickOnTheDimClosesTheTopPopupOnlyWhenItAllows) {
    WithEvents();
    const Vector2 corner{20, 20};  // on the dim, far from the 200 x 100 popups in the centre
    TapAt(corner);                   // no popup: nothing to close, nothing posted
    EXPECT_EQ(popupCloses, 0);

    MUIItem* stays = ui->ShowPopup(PopupTemplate("Stays", false), true, true);
    // 30 frames are 0.5 s, so the popup's transition is over before the tap arrives.
    Frames(30);
    // The dim receives this tap, but the top popup has useDimClick off, so it stays open.
    TapAt(corner);
    EXPECT_EQ(MUIManager::PopupCount(), 1);
    EXPECT_EQ(stays->uiState.current(), MUIItem::STATE::SHOW);

    MUIItem* closes = ui->ShowPopup(PopupTemplate("Closes", true), true, true);
    Frames(30);
    // The centre of the 800 x 600 screen. The popup's Image takes the tap, so the dim beneath it
    // does not see it.
    TapAt(Vector2(400, 300));  // on the popup itself: the dim gets nothing
    EXPECT_EQ(MUIManager::PopupCount(), 2);
    // Now the top popup does allow it. Only that one closes, and the popup below, which refuses
    // dim clicks, becomes current again.
    TapAt(corner);
    EXPECT_EQ(MUIManager::PopupCount(), 1);
    EXPECT_EQ(MUIManager::currentPopup(), stays);
    Frames(20);
    EXPECT_EQ(closes->uiState.current(), MUIItem::STATE::REMOVED);
    EXPECT_EQ(stays->uiState.current(), MUIItem::STATE::SHOW);
    // One popup was left open throughout, so the stack was not emptied and no message went out.
    EXPECT_EQ(popupCloses, 0);
}

TEST_F(ManagerTest, UIContainersGiveDepthsAndSwapWholeScreens) {
    GameObject* t = MakeTemplate("Screen");
    MUIItem* a = ui->AddUI(t, true);
    EXPECT_EQ(MUIManager::UIContainerCount(), 1);
    // Depth in a UI container counts from 0, whereas the first popup gets 1.
    EXPECT_EQ(a->depth(), 0);
    EXPECT_EQ(a->type(), UI_TYPE::UI);
    EXPECT_EQ(a->GetTransform()->Parent(), MUIManager::uiCanvasTrans());
    // The second item takes depth 1, so the one after it gets 2. All three are copies of one
    // template.
    ui->AddUI(t, true);
    MUIItem* c = ui->AddUI(t, false);
    EXPECT_EQ(c->depth(), 2);
    EXPECT_EQ(MUIManager::CurrentUIContainerItemCount(), 3);
    Frames(3);
    EXPECT_EQ(a->uiState.current(), MUIItem::STATE::SHOW);

    // Opening a container hides the items of the one below. The template has no transition, so the
    // hide is complete within the call and no frame is needed before the check.
    ui->OpenNewUIContainer();
    EXPECT_EQ(MUIManager::UIContainerCount(), 2);
    EXPECT_EQ(a->uiState.current(), MUIItem::STATE::HIDE);
    EXPECT_EQ(MUIManager::PrevUIList()->size(), 3u);
    MUIItem* top = ui->AddUI(t, true);
    // Each container counts its own items, so the depth starts again at 0.
    EXPECT_EQ(top->depth(), 0);

    ui->CloseUIContainer();
    EXPECT_EQ(MUIManager::UIContainerCount(), 1);
    EXPECT_EQ(top->uiState.current(), MUIItem::STATE::REMOVED);
    Frames(3);
    EXPECT_EQ(a->uiState.current(), MUIItem::STATE::SHOW) << "the container below is shown again";

    // An item disposed directly stays listed: the next one counts it.
    c->Dispose();
    // The list still holds three entries, the disposed one included, so the new item gets depth 3
    // and not 2.
    EXPECT_EQ(ui->AddUI(t, true)->depth(), 3);

    // Replaces the current container's content: the older items are removed, the count stays at 1
    // and the new item starts at depth 0.
    MUIItem* switched = ui->SwitchUI(t, true);
    EXPECT_EQ(MUIManager::UIContainerCount(), 1);
    EXPECT_EQ(switched->depth(), 0);
    EXPECT_EQ(a->uiState.current(), MUIItem::STATE::REMOVED);

    // The switched screen is the container's last item, so closing it also takes the container off
    // the stack.
    ui->Close(switched);
    EXPECT_EQ(MUIManager::UIContainerCount(), 0) << "an emptied container leaves the stack";
    ui->CloseUIContainer();  // none left: nothing happens

    ui->AddUI(t, true);
    ui->OpenNewUIContainer();
    MUIItem* last = ui->AddUI(t, true);
    // Two containers are open here, and both must go in one call.
    ui->CloseAllUIContainer();
    EXPECT_EQ(MUIManager::UIContainerCount(), 0);
    EXPECT_EQ(last->uiState.current(), MUIItem::STATE::REMOVED);
}

TEST_F(ManagerTest, AbsoluteItemsStayAddedUntilTheirContainerCloses) {
    GameObject* t = MakeTemplate("Badge");
    MUIItem* badge = ui->AddAbsoluteUI(t, true);
    // More frames than a UI item without a transition needs to reach SHOW, yet the badge stays
    // ADDED: adding an absolute item does not show it.
    Frames(5);
    EXPECT_EQ(badge->type(), UI_TYPE::ABSOLUTE_UI);
    EXPECT_EQ(badge->depth(), 0);
    EXPECT_EQ(badge->uiState.current(), MUIItem::STATE::ADDED);
    EXPECT_EQ(badge->GetTransform()->Parent(), MUIManager::uiAbsoluteCanvasTrans());
    EXPECT_EQ(MUIManager::AbsoluteUIContainerCount(), 1);

    // A new container hides the badge; closing it shows the badge again.
    ui->OpenNewAbsoluteUIContainer();
    EXPECT_EQ(badge->uiState.current(), MUIItem::STATE::HIDE);
    MUIItem* banner = ui->AddAbsoluteUI(t, true);
    EXPECT_EQ(MUIManager::AbsoluteUIContainerCount(), 2);
    // Counts the banner alone. The badge belongs to the covered container, which the
    // PrevAbsoluteUIList check finds.
    EXPECT_EQ(MUIManager::CurrentAbsoluteUIContainerItemCount(), 1);
    EXPECT_EQ(MUIManager::CurrentAbsoluteUIList()->front().Get(), banner);
    EXPECT_EQ(MUIManager::PrevAbsoluteUIList()->front().Get(), badge);
    EXPECT_EQ(MUIManager::PrevUIList(), nullptr) << "the UI stack is apart";
    ui->CloseAbsoluteUIContainer();
    EXPECT_EQ(banner->uiState.current(), MUIItem::STATE::REMOVED);
    Frames(3);
    // The badge went from ADDED to HIDE, and reopening its container takes it to SHOW, a state it
    // did not have before.
    EXPECT_EQ(badge->uiState.current(), MUIItem::STATE::SHOW);
    EXPECT_EQ(MUIManager::PrevAbsoluteUIList(), nullptr);

    ui->CloseAbsoluteUIContainer();
    EXPECT_EQ(badge->uiState.current(), MUIItem::STATE::REMOVED);
    EXPECT_EQ(MUIManager::AbsoluteUIContainerCount(), 0);
    EXPECT_EQ(MUIManager::CurrentAbsoluteUIList(), nullptr);
}

TEST_F(ManagerTest, TemplatesAreCopiedWithTheirPlacementOnTheUILayer) {
    // The template gets no MUIItem and sits on layer 0, so both the item and the UI layer found on
    // the copy must come from the manager.
    GameObject* t = MakeTemplate("Plain", false, [](GameObject* go) {
        go->SetLayer(0);
        auto* rt = RT(go);
        rt->m_anchorMin = {0, 1};
        rt->m_anchorMax = {1, 1};
        rt->m_anchoredPosition = {0, -60};
        // The anchors stretch across the parent's width, so -40 means 40 units narrower than the
        // parent. Reparenting that tried to preserve the world placement could alter these values,
        // which is why each is compared.
        rt->m_sizeDelta = {-40, 120};
        rt->SetLocalScale({2, 2, 2});
        Child(go, "Inner");
    });
    MUIItem* item = ui->ShowPopup(t, true, false);
    ASSERT_TRUE(item) << "a template without an item still gets one";
    EXPECT_EQ(item->go()->GetComponents<MUIItem>().size(), 1u);
    auto* rt = RT(item->go());
    EXPECT_EQ(rt->m_anchorMin, Vector2(0, 1));
    EXPECT_EQ(rt->m_anchorMax, Vector2(1, 1));
    EXPECT_EQ(rt->m_anchoredPosition, Vector2(0, -60));
    EXPECT_EQ(rt->m_sizeDelta, Vector2(-40, 120));
    EXPECT_EQ(rt->LocalScale(), Vector3(2, 2, 2));
    const int uiLayer = Layers::NameToLayer("UI");
    EXPECT_EQ(item->go()->Layer(), uiLayer);
    // The child must change layer as well: the UI camera draws the UI layer only and would leave
    // it out.
    EXPECT_EQ(item->GetTransform()->Find("Inner")->GetGameObject()->Layer(), uiLayer);
}

TEST_F(ManagerTest, MissingTemplatesAndNamesChangeNothing) {
    LogCapture log;
    // A path that finds no template and a null template both give a null item. The counts below
    // show that no empty container was left behind and that the dim was not raised.
    EXPECT_EQ(ui->ShowPopup("Prefabs/View/UI/Nope"), nullptr);
    EXPECT_EQ(ui->AddUI("Prefabs/View/UI/Nope"), nullptr);
    EXPECT_EQ(ui->SwitchUI("Prefabs/View/UI/Nope"), nullptr);
    EXPECT_EQ(ui->AddAbsoluteUI(nullptr, true), nullptr);
    EXPECT_EQ(MUIManager::PopupCount(), 0);
    EXPECT_EQ(MUIManager::UIContainerCount(), 0);
    EXPECT_EQ(MUIManager::AbsoluteUIContainerCount(), 0);
    EXPECT_FALSE(MUIManager::dim()->GetGameObject()->ActiveSelf());

    EXPECT_EQ(ui->GetUI("NoSuchScreen"), nullptr);
    // The failed lookup must log exactly one warning with this text, next to returning null.
    EXPECT_EQ(log.Count(LogLevel::Warning, "[MUIManager] GetUI() : uiPath is null with uiName : NoSuchScreen\nFile -> "), 1);
    // With nothing open and no loading item shown, all three calls must pass without effect or
    // message.
    ui->Close(nullptr);
    ui->ClosePopup();
    ui->hideLoading();
    EXPECT_EQ(popupCloses, 0);
}

} // namespace

namespace {

// A MOVE transition moves the popup on the screen, where players see it.
TEST_F(ManagerTest, AMovePopupSlidesInOnTheScreen) {
    GameObject* t = MakeTemplate("Slides", true, [](GameObject* go) {
        auto* item = go->GetComponent<MUIItem>();
        item->transitionType = TRANSITION_TYPE::MOVE;
        item->transitionDuration = 0.5f;
        item->transitionStartVector = {0, -1000, 0};
        item->transitionEndVector = {0, 0, 0};
    });
    MUIItem* p = ui->ShowPopup(t, true, false);
    std::vector<float> ys;
    // The slide takes 0.5 s, or 30 frames. The five extra ones leave the popup at rest for the
    // last checks.
    for (int i = 0; i < 35; ++i) {
        Frames(1);
        ys.push_back(RT(p->go())->ScreenRect().Center().y);
    }
    EXPECT_LT(ys.front(), 0.0f) << "it starts below the screen";
    // Stops at the 30th sample because the popup rests after that, and two equal heights would
    // fail the strict comparison.
    for (size_t i = 1; i < 30; ++i) EXPECT_GT(ys[i], ys[i - 1]) << "frame " << i;
    // 300 is half of the 600-pixel screen height.
    EXPECT_NEAR(ys.back(), 300.0f, 1e-3f) << "and lands in the middle";
    EXPECT_EQ(p->uiState.current(), MUIItem::STATE::SHOW);
}

// The dim fades out for half a second after the last popup closes, but
// what it uncovers takes taps at once.
TEST_F(ManagerTest, AButtonUnderTheFadingDimTakesATapAtOnce) {
    WithEvents();
    // The button is placed straight on the UI canvas, which sorts below the popup canvas. A dim
    // that still caught pointers would therefore take the tap first.
    GameObject* go = Child(MUIManager::uiCanvasTrans()->GetGameObject(), "Play");
    // Both anchors are in one corner, so the position is an offset from there, well away from the
    // popup in the centre.
    RT(go)->m_anchorMin = RT(go)->m_anchorMax = {0, 0};
    RT(go)->m_anchoredPosition = {100, 100};
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->OnClick().Add([&] { ++clicks; });
    MUIItem* p = ui->ShowPopup(PopupTemplate("Options"), true, true);
    // Lets the popup's show and the dim's fade-in finish, so the close starts a full fade-out.
    Frames(40);
    ui->Close(p);
    Frames(6);  // 0.1 s
    ASSERT_TRUE(MUIManager::dim()->GetGameObject()->ActiveSelf()) << "still fading";
    // The tap adds six frames to the six already run. That makes 12 frames, or 0.2 s, so the click
    // has to register before the 0.5 s fade is over. Using the screen rectangle accounts for the
    // canvas scaling.
    TapAt(RT(go)->ScreenRect().Center());
    EXPECT_EQ(clicks, 1);
}

} // namespace
