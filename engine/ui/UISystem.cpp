/*
 * Ties the canvases of the current Runtime to rendering, input and translated texts. The
 * constructor installs callbacks; after that the renderer calls BuildOverlay to lay out and draw,
 * and EndOfFrame does the layout in frames without drawing. RootCanvases and GraphicsOf define one
 * bottom-first order, which drawing follows and the raycasts walk backwards, so what is seen on
 * top is also hit first.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Font.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/LocalizedText.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/detail/UIDrawer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/platform/Screen.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Engine {

// The callbacks capture nothing and look the system up through Get, so they act on the current
// Runtime's UISystem at the time of the call.
UISystem::UISystem() {
    // Drawn over everything else on the screen.
    m_overlay = RenderSystem::Get().AddOverlay(
        [](std::vector<OverlayDraw>& d, int w, int h) { UISystem::Get().BuildOverlay(d, w, h); }, 100);
    InputSystem& in = InputSystem::Get();
    in.SetUIHitTest([](Vector2 p) { return UISystem::Get().RaycastTop(p) != nullptr; });
    in.SetPathResolver(
        [](const std::string& path, std::string& error) { return UISystem::Get().ClickPointOf(path, error); });
    LocalizedText::SetWriter([](GameObject& go, const std::string& text) {
        if (auto* t = go.GetComponent<Text>()) t->SetText(text);
    });
}

// The Runtime or the render system may already be gone at this point, so both are looked up and
// tested rather than fetched with Get.
UISystem::~UISystem() {
    if (auto* rt = Runtime::CurrentOrNull())
        if (auto* r = rt->FindSystem<RenderSystem>()) r->RemoveOverlay(m_overlay);
}

void UISystem::BuildOverlay(std::vector<OverlayDraw>& draws, int width, int height) {
    // Layout comes first so that the drawer sees this frame's rectangles. The frame number noted
    // next makes EndOfFrame skip its own pass; a direct call of RebuildLayout does not set it.
    RebuildLayout();
    m_laidOutForDrawing = Time::FrameCount();
    if (!m_drawer) m_drawer = std::make_unique<detail::UIDrawer>();
    m_drawer->Build(RootCanvases(), DefaultFont(), draws);
}

void UISystem::EndOfFrame() {
    if (m_laidOutForDrawing != Time::FrameCount()) RebuildLayout();
}

UISystem& UISystem::Get() { return Runtime::Current().System<UISystem>(); }

Font* UISystem::DefaultFont() {
    if (!m_fontTried) {
        // Set before loading, so a missing font is tried and logged once, not on each call.
        m_fontTried = true;
        std::string error;
        m_font = Font::LoadFile(kDefaultFontFile, error);
        if (!m_font) Log::Error("UI: " + error + " (the package fonts-dejavu-core provides it); texts stay empty");
    }
    return m_font.get();
}

void UISystem::AddCanvas(Canvas* c) { m_canvases.Add(c); }
void UISystem::RemoveCanvas(Canvas* c) { m_canvases.Remove(c); }
void UISystem::AddEventSystem(EventSystem* e) { m_eventSystems.Add(e); }
void UISystem::RemoveEventSystem(EventSystem* e) { m_eventSystems.Remove(e); }

EventSystem* UISystem::CurrentEventSystem() const {
    auto live = m_eventSystems.Live();
    return live.empty() ? nullptr : live.back();
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_canvases.Live())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // Canvases on the overlay layer go last whatever their order: normal 5, overlay 0 and normal 2
    // become 2, 5, overlay 0. The sort must be stable, since equal canvases keep the order in
    // which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        bool sa = a->OnSystemOverlayLayer(), sb = b->OnSystemOverlayLayer();
        if (sa != sb) return sb;
        return a->SortingOrder() < b->SortingOrder();
    });
    return out;
}

// Walks depth first, parent before children, so children are drawn over their parent. An inactive
// object hides its whole subtree. Canvases nested below are walked too.
std::vector<Graphic*> UISystem::GraphicsOf(Canvas* canvas) {
    std::vector<Graphic*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        if (!go->ActiveInHierarchy()) return;
        for (auto& c : go->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back(g);
        for (Transform* t : go->GetTransform()->Children()) walk(t->GetGameObject());
    };
    walk(canvas->GetGameObject());
    return out;
}

void UISystem::RebuildLayout() {
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        if (!go->ActiveInHierarchy()) return;
        // The fitter runs before the group on the same object, so children are arranged in the
        // fitted size, and both run before the walk goes down to the children.
        if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->Enabled()) f->Fit();
        if (auto* g = go->GetComponent<LayoutGroup>(); g && g->Enabled()) g->Arrange();
        for (Transform* t : go->GetTransform()->Children()) walk(t->GetGameObject());
    };
    for (Canvas* c : RootCanvases()) walk(c->GetGameObject());
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 p) const {
    std::vector<Graphic*> out;
    auto canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        auto gs = GraphicsOf(*it);
        for (auto g = gs.rbegin(); g != gs.rend(); ++g)
            if ((*g)->Raycast(p)) out.push_back(*g);
    }
    return out;
}

// Same order as RaycastAll but stops at the first hit; a change of order must be made in both.
Graphic* UISystem::RaycastTop(Vector2 p) const {
    auto canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        auto gs = GraphicsOf(*it);
        for (auto g = gs.rbegin(); g != gs.rend(); ++g)
            if ((*g)->Raycast(p)) return *g;
    }
    return nullptr;
}

// Ignores masks, covering objects and the screen's edges, unlike ClickPointOf.
std::optional<Vector2> UISystem::ScreenCenterOf(const std::string& path) const {
    GameObject* go = FindGameObject(path);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    auto* rt = dynamic_cast<RectTransform*>(go->GetTransform());
    if (!rt) return std::nullopt;
    return rt->ScreenRect().Center();
}

// Cuts the object's rectangle by its mask and the screen, takes the centre of what is left and
// checks by raycast that a click there would reach the object. It uses the rectangles as they
// stand and does not call RebuildLayout.
std::optional<Vector2> UISystem::ClickPointOf(const std::string& path, std::string& error) const {
    GameObject* go = FindGameObject(path);
    auto* rt = go && go->ActiveInHierarchy() ? dynamic_cast<RectTransform*>(go->GetTransform()) : nullptr;
    if (!rt) {
        error = "no UI object at '" + path + "'";
        return std::nullopt;
    }
    Rect r = rt->ScreenRect();
    Vector2 lo = r.Min(), hi = r.Max();
    if (auto clip = RectMask2D::ClipOf(go)) {
        lo = glm::max(lo, clip->Min());
        hi = glm::min(hi, clip->Max());
    }
    lo = glm::max(lo, Vector2(0, 0));
    hi = glm::min(hi, Vector2(Screen::Width(), Screen::Height()));
    // Rectangles that do not meet give reversed limits: x from 500 to 600 under a mask from 0 to
    // 400 leaves lo 500 and hi 400. Merely touching edges count as nothing visible too.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        error = "'" + path + "' is not visible (outside its mask or the screen): nothing clicked";
        return std::nullopt;
    }
    Vector2 at = (lo + hi) * 0.5f;
    Graphic* top = RaycastTop(at);
    GameObject* hit = top ? top->GetGameObject() : nullptr;
    bool inside = false;
    // Climbs from the hit object through its parents, so a hit on a label inside a button counts
    // as a hit on the button. With no hit the loop does not run and inside stays false.
    for (Transform* t = hit ? hit->GetTransform() : nullptr; t && !inside; t = t->Parent()) inside = t == rt;
    if (!inside) {
        std::string where = "(" + std::to_string(std::lround(at.x)) + ", " + std::to_string(std::lround(at.y)) + ")";
        error = "'" + path + "' is covered at " + where + " by " +
                (hit ? "'" + hit->GetTransform()->Path() + "'" : std::string("nothing that takes pointers")) +
                ": nothing clicked";
        return std::nullopt;
    }
    return at;
}

} // namespace Engine
