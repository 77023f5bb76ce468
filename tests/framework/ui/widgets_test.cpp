// The manager's own widgets: the dim, the alert and confirm popups (on the
// shipped templates), the curtain and the loading indicator.
#include "tests/framework/ui/FrameworkUIFixture.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/ui/MAlert.h"
#include "framework/ui/MConfirm.h"
#include "framework/ui/MCurtain.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MLoading.h"
#include "framework/ui/MNotificationManager.h"
#include "framework/ui/MRaycastTarget.h"
#include "framework/ui/MUIManager.h"

using namespace Engine;
using namespace M;
using FrameworkUITest::FrameworkUIFixture;

namespace {

struct WidgetTest : FrameworkUIFixture {
    MUIManager* ui = MUIManager::instance();
};

TEST_F(WidgetTest, DimRewritesItsTextureOnlyForANewColour) {
    MDim* dim = MDim::CreateDim("UI", Color32{10, 20, 30, 255}, MUIManager::popupCanvasTrans());
    auto tex = dim->colorTexture();
    EXPECT_EQ(tex->GetPixels32(), std::vector<Color32>(4, Color32{10, 20, 30, 255}));
    // Version rises when pixels are written, which makes a skipped write visible: setting the
    // colour it already has must leave the number alone, and a new colour must raise it.
    uint64_t version = tex->Version();
    dim->textureColor(Color32{10, 20, 30, 255});
    EXPECT_EQ(tex->Version(), version);
    dim->textureColor(Color32{0, 0, 0, 153});
    EXPECT_GT(tex->Version(), version);
    EXPECT_EQ(tex->GetPixel(0, 1), Color32({0, 0, 0, 153}).ToColor());
    ASSERT_TRUE(dim->colorImage()->m_sprite);
    EXPECT_EQ(dim->colorImage()->m_sprite->GetTexture(), tex);
    EXPECT_FALSE(dim->colorImage()->m_raycastTarget) << "clicks go to the dim's own target";
    EXPECT_TRUE(dim->raycastTarget()->m_raycastTarget);
    EXPECT_EQ(dim->GetGameObject()->Layer(), Layers::NameToLayer("UI"));
}

TEST_F(WidgetTest, DimShowDuringItsFadeOutKeepsItActiveAndFadesFromWhereItIs) {
    MDim* dim = MUIManager::dim();
    // A 0.5 s fade takes 30 frames at 60 a second, so 40 frames see it finished, while the 15
    // after the hide stop about halfway.
    dim->show(0.8f, 0, 0.5f);
    Frames(40);
    EXPECT_FLOAT_EQ(dim->colorImage()->m_color.a, 0.8f);
    dim->hide(0.5f);
    Frames(15);
    float mid = dim->colorImage()->m_color.a;
    EXPECT_LT(mid, 0.8f);
    EXPECT_GT(mid, 0.0f);
    dim->show(0.6f, 0, 0.5f);
    Frames(1);
    EXPECT_NEAR(dim->colorImage()->m_color.a, mid, 0.05f) << "the new fade starts from the current colour";
    Frames(40);
    // The first hide had about 15 frames left when the new show came, so after 41 more its end is
    // long past; had it survived, the dim would be inactive by now.
    EXPECT_TRUE(dim->GetGameObject()->ActiveSelf()) << "the killed fade-out never deactivates it";
    EXPECT_FLOAT_EQ(dim->colorImage()->m_color.a, 0.6f);

    // The fades run in game time: paused, the dim holds still.
    Time::SetTimeScale(0);
    dim->hide(0.5f);
    // Sixty frames are twice the length of the fade, yet with a time scale of 0 none of it passes.
    // The hide is kept, not dropped: it runs to its end once the scale is 1 again.
    Frames(60);
    EXPECT_FLOAT_EQ(dim->colorImage()->m_color.a, 0.6f);
    Time::SetTimeScale(1);
    Frames(40);
    EXPECT_FALSE(dim->GetGameObject()->ActiveSelf());
}

TEST_F(WidgetTest, AlertKeepsItsCallbackAndClosesOnce) {
    int calls = 0, closes = 0;
    MNotificationManager::AddObserver(MMessage::M_POPUP_CLOSE, [&](const auto&) { ++closes; });
    ui->ShowAlert("Saved", "Your garage is stored.", [&] { ++calls; });
    auto* alert = dynamic_cast<MAlert*>(MUIManager::currentPopup());
    ASSERT_TRUE(alert) << "the shipped Alert template carries an MAlert";
    EXPECT_EQ(alert->tf_title->GetText(), "Saved");
    EXPECT_EQ(alert->tf_description->GetText(), "Your garage is stored.");
    EXPECT_EQ(alert->tf_ok->GetText(), "OK");
    EXPECT_TRUE(MUIManager::dim()->GetGameObject()->ActiveSelf());
    Frames(30);

    alert->bt_ok->Press();  // the template's button is wired to OnOK
    alert->bt_ok->Press();  // again, before the hide ends
    // Both presses run the callback, but only the first closes the alert and posts the message.
    // The popup count drops at once, while the hide is given 30 more frames to reach REMOVED.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(MUIManager::PopupCount(), 0);
    Frames(30);
    EXPECT_EQ(alert->uiState.current(), MUIItem::STATE::REMOVED);

    MUIManager::IgnoreAlert = true;
    ui->ShowAlert("Ignored", "");
    EXPECT_EQ(MUIManager::PopupCount(), 0);
}

TEST_F(WidgetTest, ConfirmRunsAtMostOneCallback) {
    int ok = 0, cancel = 0;
    MUIManager::IgnoreAlert = true;  // does not apply to confirms
    ui->ShowConfirm("Reset?", "All paint is lost.", "Yes", "No", [&] { ++ok; }, [&] { ++cancel; });
    auto* confirm = dynamic_cast<MConfirm*>(MUIManager::currentPopup());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->tf_ok->GetText(), "Yes");
    EXPECT_EQ(confirm->tf_cancel->GetText(), "No");
    // The first answer uses up both callbacks: ok goes to 1, then the cancel press and the direct
    // OnOK add nothing. Calling OnOK itself shows that the guard does not rest on the button
    // alone.
    confirm->bt_ok->Press();
    confirm->bt_cancel->Press();
    confirm->OnOK();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(MUIManager::PopupCount(), 0);

    // Without callbacks the buttons still close it.
    ui->ShowConfirm("Sure?", "", "OK", "Cancel", nullptr, nullptr);
    EXPECT_EQ(MUIManager::PopupCount(), 1);
    dynamic_cast<MConfirm*>(MUIManager::currentPopup())->OnCancel();
    EXPECT_EQ(MUIManager::PopupCount(), 0);
}

TEST_F(WidgetTest, CurtainCoversThePopupCanvasInItsColour) {
    ui->showCurtain(Color{0.2f, 0.3f, 0.4f, 1}, 0, 1, 0.5f);
    Transform* t = MUIManager::popupCanvasTrans()->Find("Curtain");
    ASSERT_TRUE(t);
    auto* curtain = t->GetGameObject()->GetComponent<MCurtain>();
    ASSERT_TRUE(curtain);
    EXPECT_EQ(curtain->image->m_color, (Color{0.2f, 0.3f, 0.4f, 1}));
    auto* rt = RT(t->GetGameObject());
    EXPECT_EQ(rt->m_anchorMin, Vector2(0, 0));
    EXPECT_EQ(rt->m_anchorMax, Vector2(1, 1));
    Frames(60);
    EXPECT_TRUE(t->GetGameObject()->ActiveSelf()) << "it stays until something destroys it";
    // Ref turns false once its object is destroyed, which a plain pointer such as t could not
    // show. The frame in between lets the destruction take effect.
    Ref<GameObject> obj = t->GetGameObject();
    curtain->hideCompleteHandler();
    Frames(1);
    EXPECT_FALSE(obj);
}

TEST_F(WidgetTest, LoadingHideCancelsAPendingShowAndEndsAfterItsOwnDuration) {
    ui->showLoading(1.0f, true);
    MLoading* loading = MUIManager::loading();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->GetTransform()->Parent(), MUIManager::popupCanvasTrans());
    ASSERT_TRUE(loading->loadingGO()) << "a copy of the Loading template";
    EXPECT_EQ(loading->loadingGO()->GetTransform()->Parent(), loading->container()->GetTransform());
    EXPECT_EQ(loading->dim()->textureColor(), (Color32{0, 0, 0, 153}));
    EXPECT_EQ(loading->hideAnimationType(), MLoading::LoadingAnimationType::SCALE);
    // The show counts as begun during its one-second delay: the object is active and Showing is
    // true before anything fades in.
    EXPECT_TRUE(loading->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(loading->Showing());

    ui->hideLoading();
    EXPECT_FALSE(loading->Showing());
    EXPECT_TRUE(loading->Hiding());
    Frames(6);
    float scale = loading->container()->GetTransform()->LocalScale().x;
    EXPECT_LT(scale, 1.0f) << "the container shrinks while the dim fades out";
    EXPECT_GT(scale, 0.0f);
    // Counts from the hide, so it starts with the 6 frames already run. The limit of 60 ends the
    // loop if the object never becomes inactive.
    int frames = 6;
    while (loading->GetGameObject()->ActiveSelf() && frames < 60) {
        Frames(1);
        ++frames;
    }
    // 0.2 s is 12 frames; the routine resumes a few scheduler steps after the
    // wait ends, well before the cancelled show's one-second delay.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 15) << "inactive 0.2 s later";
    EXPECT_FALSE(loading->Hiding());
    EXPECT_FLOAT_EQ(loading->container()->GetTransform()->LocalScale().x, 0.0f);
    // Together with the frames above, this passes the one second at which the cancelled show would
    // have started its fade.
    Frames(60);
    EXPECT_FLOAT_EQ(loading->dim()->colorImage()->m_color.a, 0.0f) << "the delayed fade-in was killed";

    // A show with no delay restores the container's scale; a second show is ignored.
    ui->showLoading(0, true);
    ui->showLoading(0, true);
    Frames(3);
    // The hide left the container at scale 0, so a show that did not reset it would stay
    // invisible.
    EXPECT_FLOAT_EQ(loading->container()->GetTransform()->LocalScale().x, ui->UIObjectScaleRevision);
    Frames(40);
    // The image's alpha reaches 1 although the dim is not opaque: the 0.6 lies in the texture, as
    // 153 of 255.
    EXPECT_FLOAT_EQ(loading->dim()->colorImage()->m_color.a, 1.0f);
    EXPECT_TRUE(loading->GetGameObject()->ActiveSelf());

    // It stays above every popup opened after it.
    GameObject* t = MakeTemplate("Late");
    ui->ShowPopup(t, true, true);
    // The last sibling is drawn over the others, so the indicator must hold the highest index even
    // after ShowPopup has added a child.
    EXPECT_EQ(loading->GetTransform()->GetSiblingIndex(), MUIManager::popupCanvasTrans()->ChildCount() - 1);
}

} // namespace
