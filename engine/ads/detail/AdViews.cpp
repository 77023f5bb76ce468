/*
 * Builds the objects of the ad canvases, the full-screen card and the banner strip out of
 * rectangles, images, texts and buttons. Nothing is kept between calls: BuildCard hands its live
 * parts back in CardViews, and the caller wires the clicks and updates the countdown and close
 * button over time. Rect places every object below a canvas, while Fill and Label decide what is
 * drawn and whether it takes touches. Sizes are in canvas units against a 1920 x 1080 reference.
 */
#include "engine/ads/detail/AdViews.h"

#include "engine/ads/detail/LocalAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Engine::Ads::detail {

namespace {
// The game's palette (the loading screen and the alert).
constexpr Color kBackdrop{0.063f, 0.094f, 0.149f, 1};   // #101826
constexpr Color kPanel{0.110f, 0.153f, 0.251f, 1};      // #1C2740
constexpr Color kBand{0.0f, 0.0f, 0.0f, 0.62f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoft{0.788f, 0.839f, 0.941f, 1};       // #C9D6F0
constexpr Color kInk{0.15f, 0.17f, 0.22f, 1};
constexpr Color kBadge{1.0f, 0.788f, 0.235f, 1};        // #FFC93C
constexpr Color kControl{0.06f, 0.07f, 0.10f, 0.82f};

// Anchors are fractions of the parent, and size is added to the span between them. Anchors {0,0}
// to {1,1} with size {0,0} therefore fill the parent, while two equal anchors make size the
// object's full extent.
GameObject* Rect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                 Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->GetTransform()->SetParent(parent, false);
    int ui = Layers::NameToLayer("UI");
    // Without a layer named "UI" the object stays on the layer it was created with.
    if (ui >= 0) go->SetLayer(ui);
    auto* rt = dynamic_cast<RectTransform*>(go->GetTransform());
    rt->m_anchorMin = anchorMin;
    rt->m_anchorMax = anchorMax;
    rt->m_anchoredPosition = pos;
    rt->m_sizeDelta = size;
    rt->m_pivot = pivot;
    return go;
}

// An image that does not take raycasts lets a tap through to the button behind it, which is why
// decoration passes false.
Image* Fill(GameObject* go, Color c, bool raycast = true) {
    auto* img = go->AddComponent<Image>();
    img->m_color = c;
    img->m_raycastTarget = raycast;
    return img;
}

Text* Label(GameObject* go, const std::string& s, int size, Color c, TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = go->AddComponent<Text>();
    t->m_text = s;
    t->m_fontSize = size;
    t->m_color = c;
    t->m_alignment = align;
    // Texts never take the tap, so touching a button's label still presses the button.
    t->m_raycastTarget = false;
    return t;
}

// The creative's picture; nothing when it has none or it does not load.
void Picture(GameObject* go, const Creative& creative) {
    if (creative.image.empty()) return;
    auto tex = Resources::Load<Texture2D>(creative.image);
    if (!tex) return;
    auto* raw = go->AddComponent<RawImage>();
    raw->m_texture = tex;
    raw->m_raycastTarget = false;
}

std::shared_ptr<Sprite> CloseIcon() {
    auto atlas = Resources::Load<SpriteAtlas>("UI/Icons");
    return atlas ? atlas->GetSprite("close") : nullptr;
}

void TestBadge(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize) {
    GameObject* badge = Rect("TestAdLabel", parent, anchor, anchor, pos, size);
    Fill(badge, kBadge, false);
    Label(Rect("Text", badge->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Test ad", fontSize, kInk);
}

Button* CloseButton(Transform* parent) {
    // The centre lies 90 units in from the top right corner and the side is 120, so the button
    // covers 30 to 150 units from both edges.
    GameObject* go = Rect("CloseButton", parent, {1, 1}, {1, 1}, {-90, -90}, {120, 120});
    Fill(go, kControl);
    auto* b = go->AddComponent<Button>();
    GameObject* icon = Rect("Icon", go->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 72});
    if (auto sprite = CloseIcon()) Fill(icon, kWhite, false)->m_sprite = sprite;
    else Label(icon, "X", 64, kWhite);  // no icon atlas: a plain cross letter
    return b;
}
} // namespace

GameObject* MakeAdCanvas(const char* name, int32_t sortingOrder) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    int ui = Layers::NameToLayer("UI");
    if (ui >= 0) go->SetLayer(ui);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->m_renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->m_sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->m_referenceResolution = Vector2(1920, 1080);
    scaler->m_screenMatchMode = ScreenMatchMode::Expand;
    go->AddComponent<GraphicRaycaster>();
    DontDestroyOnLoad(go);
    return go;
}

CardViews BuildCard(Transform* parent, const Creative& creative, bool rewarded, bool testMode) {
    CardViews v;
    v.root = Rect(rewarded ? "RewardedAd" : "InterstitialAd", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Fill(v.root, kBackdrop);
    // The button sits on the root, so a tap on the band, the badge or the call to action, none of
    // which take raycasts, counts for the whole card. The close and skip buttons take their own
    // taps.
    v.card = v.root->AddComponent<Button>();
    Transform* root = v.root->GetTransform();

    // The picture has a fixed size at the centre; on a larger canvas the backdrop shows around it.
    Picture(Rect("Creative", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1920, 1080}), creative);

    // Stretched along the bottom edge with its centre at 150 and a height of 300, so it covers the
    // lowest 300 units.
    GameObject* band = Rect("Band", root, {0, 0}, {1, 0}, {0, 150}, {0, 300});
    Fill(band, kBand, false);
    // On a 1920-wide band the text is 1920 - 620 = 1300 wide around 960 - 230 = 730, so it spans
    // 80 to 1380. The call to action spans 1420 to 1860, which leaves 40 units between them;
    // change these numbers together.
    Label(Rect("Headline", band->GetTransform(), {0, 0.5f}, {1, 0.5f}, {-230, 55}, {-620, 110}), creative.headline, 76,
          kWhite, TextAnchor::MiddleLeft);
    Label(Rect("Body", band->GetTransform(), {0, 0.5f}, {1, 0.5f}, {-230, -55}, {-620, 100}), creative.body, 42, kSoft,
          TextAnchor::MiddleLeft);
    GameObject* action = Rect("CallToAction", band->GetTransform(), {1, 0.5f}, {1, 0.5f}, {-280, 0}, {440, 130});
    Fill(action, creative.accent, false);
    Label(Rect("Text", action->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), creative.action, 52, kInk);

    if (testMode) TestBadge(root, {0, 1}, {150, -70}, {220, 76}, 40);

    v.close = CloseButton(root);
    if (rewarded) {
        // Its right edge is 400 - 210 = 190 units from the screen's edge, 40 clear of the close
        // button, which ends at 150. The skip button sits below in the same column.
        GameObject* count = Rect("Countdown", root, {1, 1}, {1, 1}, {-400, -80}, {420, 100});
        Fill(count, kControl, false);
        // Left empty here; the network's first Tick writes the remaining seconds.
        v.countdown = Label(Rect("Text", count->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 46, kWhite);
        GameObject* skip = Rect("SkipButton", root, {1, 1}, {1, 1}, {-400, -195}, {420, 96});
        Fill(skip, kControl);
        v.skip = skip->AddComponent<Button>();
        Label(Rect("Text", skip->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "Skip (no reward)", 38, kSoft);
        // Hidden but not dimmed, so showing it once the reward is earned is enough to make it
        // usable.
        v.close->GetGameObject()->SetActive(false);
    } else {
        SetCloseActive(v.close, false);
    }
    return v;
}

void SetCloseActive(Button* close, bool active) {
    if (!close) return;
    close->SetInteractable(active);
    // Only the alpha changes: the plate goes from 0.82 to 0.35 when inactive, and the icon from 1
    // to 0.35.
    if (auto* img = close->GetGameObject()->GetComponent<Image>())
        img->m_color = active ? kControl : Color(kControl.r, kControl.g, kControl.b, 0.35f);
    // The child carries an Image when the icon atlas was found and a Text "X" when it was not, so
    // both kinds are tried.
    for (Transform* t : close->GetTransform()->Children()) {
        GameObject* icon = t->GetGameObject();
        Color c = active ? kWhite : Color(1, 1, 1, 0.35f);
        if (auto* img = icon->GetComponent<Image>()) img->m_color = c;
        if (auto* txt = icon->GetComponent<Text>()) txt->m_color = c;
    }
}

GameObject* BuildBannerStrip(Transform* parent, const Creative& creative, BannerPosition position, bool testMode) {
    bool top = position == BannerPosition::Top;
    // The same point serves as anchor and pivot, so position {0, 0} puts the strip flush against
    // its edge: at the top, y = 1 makes it hang down 130 units.
    Vector2 anchor{0.5f, top ? 1.0f : 0.0f};
    GameObject* strip = Rect("Banner", parent, anchor, anchor, {0, 0}, {kBannerWidth, kBannerHeight}, anchor);
    Fill(strip, kPanel);
    strip->AddComponent<Button>();
    Transform* s = strip->GetTransform();
    Picture(Rect("Creative", s, {0, 0}, {1, 1}, {0, 0}, {0, 0}), creative);
    // The picture's left 300 units show the vehicles; the headline sits between them and the button.
    Label(Rect("Headline", s, {0, 0}, {1, 1}, {60, 0}, {-500, -10}), creative.headline, 34, kWhite,
          TextAnchor::MiddleLeft);
    // On the 832-unit strip the button spans 647 to 817. The headline is 832 - 500 = 332 wide
    // around 416 + 60 = 476, so it ends at 642, just short of the button.
    GameObject* action = Rect("CallToAction", s, {1, 0.5f}, {1, 0.5f}, {-100, 0}, {170, 96});
    Fill(action, creative.accent, false);
    Label(Rect("Text", action->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), creative.action, 32, kInk);
    if (testMode) TestBadge(s, {0, 1}, {62, -22}, {110, 38}, 24);
    return strip;
}

} // namespace Engine::Ads::detail
