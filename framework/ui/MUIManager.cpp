// Sections: set-up; opening items; containers and closing; widgets and
// settings; queries.
#include "framework/ui/MUIManager.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UIInputModule.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MObjectPool.h"
#include "framework/core/ResourceCache.h"
#include "framework/ui/MAlert.h"
#include "framework/ui/MAssert.h"
#include "framework/ui/MConfirm.h"
#include "framework/ui/MCurtain.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MLoading.h"
#include "framework/ui/MNotificationManager.h"
#include "framework/ui/MXMLProperty.h"
#include "framework/ui/detail/UIManagerState.h"

#include <algorithm>

namespace M {

using Engine::GameObject;
using Engine::Transform;
using detail::UIManagerState;

namespace {
// Fetched anew on each call instead of being kept in a static, because the stacks belong to the
// current Runtime and a stored reference would tie this code to one of them.
UIManagerState& S() { return UIManagerState::Get(); }

// Visits the object first and then its whole subtree, since setting a layer on an object is taken
// here to affect that object alone.
void SetLayerRecursive(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* c : go->GetTransform()->Children()) SetLayerRecursive(c->GetGameObject(), layer);
}

// The lists hold references that do not keep an item alive, so an entry can remain after its item
// is gone and then yields null. Loops over a container go through this check before touching an
// item.
MUIItem* Live(const Engine::Ref<MUIItem>& r) { return r.Get(); }
} // namespace

// ------------------------------------------------------------------ set-up

std::shared_ptr<MXMLProperty> MUIManager::XMLProperty() {
    // Cheap enough to call for each lookup: MXMLProperty::Get caches the store, so the settings
    // file is parsed on the first call and shared afterwards.
    return MXMLProperty::Get("MUIManager", MXMLProperty::KIND::RESOURCES, false);
}

// The name is looked up on each call, so a new layerName() applies to canvases and items made
// later and leaves existing ones alone. Callers must allow for a negative result, as the camera
// mask in Awake() does.
int MUIManager::layerNum() { return Engine::Layers::NameToLayer(_layerName); }

GameObject* MUIManager::CurrentDragItem() { return S().currentDragItem.Get(); }
void MUIManager::CurrentDragItem(GameObject* go) { S().currentDragItem = go; }

// Builds one canvas as a child of the manager and hands its scaler back through the reference
// argument. It reads _uiCamera, RenderMode and planeDistance, so Awake() has to set those before
// the first call.
Engine::Canvas* MUIManager::MakeCanvas(const std::string& name, int order, Engine::CanvasScaler*& scaler) {
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>(name);
    go->GetTransform()->SetParent(GetTransform(), false);
    go->SetLayer(layerNum());
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->m_worldCamera = _uiCamera.Get();
    canvas->m_renderMode = RenderMode;
    canvas->m_sortingLayerName = XMLProperty()->GetString("MUISortingLayer", "UI");
    canvas->m_sortingOrder = order;
    canvas->m_planeDistance = static_cast<float>(planeDistance);
    scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->m_uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    scaler->m_referenceResolution = Engine::Vector2(m_screenWidth, m_screenHeight);
    scaler->m_screenMatchMode = Engine::ScreenMatchMode::Expand;
    go->AddComponent<Engine::GraphicRaycaster>();
    return canvas;
}

// The order matters: settings are read first, the camera is built from them, the canvases need the
// camera, and the dim needs the popup canvas as its parent. The results go into the shared state,
// where the static queries find them.
void MUIManager::Awake() {
    auto settings = XMLProperty();
    UIObjectScaleRevision = settings->GetFloat("UIObjectScaleRevision", 33.0f);
    UIObjectScaleRevisionVector = Engine::Vector3(UIObjectScaleRevision);
    RenderMode = Engine::RenderMode::ScreenSpaceCamera;
    // cameraDistance becomes the camera's far clip plane and planeDistance the distance of the
    // canvases from it, so planeDistance must stay the smaller of the two for the canvases to be
    // in view. The defaults put them at 1000 of 2000.
    cameraDistance = settings->GetInt("MUICameraDistance", 2000);
    planeDistance = settings->GetInt("MUIPlaneDistance", 1000);
    const int uiLayer = layerNum();
    GetGameObject()->SetLayer(uiLayer);

    UIManagerState& s = S();
    s.manager = this;

    GameObject* camGO = GameObject::Create("MUICamera");
    camGO->GetTransform()->SetParent(GetTransform(), false);
    camGO->SetLayer(uiLayer);
    auto* cam = camGO->AddComponent<Engine::Camera>();
    cam->m_clearFlags = Engine::CameraClearFlags::Depth;
    // One bit for the UI layer: layer 5 gives 1 << 5 = 32. An unknown layer is negative, and
    // shifting by a negative count is undefined, so the mask is then 0 and the camera draws
    // nothing.
    cam->m_cullingMask = uiLayer >= 0 ? (1 << uiLayer) : 0;
    cam->m_orthographic = true;
    // Half the screen height, so a screen 1080 high gives 540. It is computed once here and this
    // class does not update it when the screen size changes.
    cam->m_orthographicSize = Engine::Screen::Height() * 0.5f;
    cam->m_farClipPlane = static_cast<float>(cameraDistance);
    // Above every scene camera, which clear the screen before it.
    cam->m_depth = 100.0f;
    _uiCameraGO = camGO;
    _uiCamera = cam;

    // A pointer that goes down over a UI raycast target belongs to the UI:
    // its touch layer is registered at the front of the layer list, and the
    // layer at the end of the list is then moved to the front.
    auto* touch = camGO->AddComponent<Engine::UITouchLayer>();
    touch->m_hitScreenSpaceUI = true;
    touch->m_hitWorldSpaceUI = true;
    touch->m_layerMask = Engine::Layers::GetMask({"UI"});
    Engine::LayerManager& layers = Engine::InputSystem::Get().Layers();
    layers.AddLayer(touch, 0);
    if (layers.Count() > 0) layers.ChangeLayerIndex(layers.Count() - 1, 0);

    Engine::CanvasScaler* scaler = nullptr;
    Engine::Canvas* c = MakeCanvas("MUICanvas", 32765, scaler);
    s.uiCanvas = c;
    s.uiCanvasScaler = scaler;
    s.uiCanvasTrans = c->GetTransform();
    _uiCanversGO = c->GetGameObject();
    // Both c and scaler are reused for the next canvas, so the values of the previous one must
    // already be stored in the state by now.
    c = MakeCanvas("MUIAbsoluteCanvas", 32766, scaler);
    s.uiAbsoluteCanvas = c;
    s.uiAbsoluteCanvasScaler = scaler;
    s.uiAbsoluteCanvasTrans = c->GetTransform();
    _uiAbsoluteCanversGO = c->GetGameObject();
    c = MakeCanvas("MPopupCanvers", 32767, scaler);
    s.popupCanvas = c;
    s.popupCanvasScaler = scaler;
    s.popupCanvasTrans = c->GetTransform();
    _popupCanversGO = c->GetGameObject();

    s.dim = MDim::CreateDim("UI", DimColor, s.popupCanvasTrans.Get());
}

// ------------------------------------------------------------------ opening items

MUIItem* MUIManager::createUI(UI_TYPE uiType, GameObject* uiGO, bool useObjectPool, bool useDim) {
    UIManagerState& s = S();
    Transform* parent = nullptr;
    switch (uiType) {
    case UI_TYPE::POPUP: parent = s.popupCanvasTrans.Get(); break;
    case UI_TYPE::ABSOLUTE_UI: parent = s.uiAbsoluteCanvasTrans.Get(); break;
    case UI_TYPE::UI: parent = s.uiCanvasTrans.Get(); break;
    default: return nullptr;
    }
    // Checked before anything is copied, so a failure here leaves pool and stacks untouched.
    // Dispose() clears popupCanvasTrans, after which popups end here until the canvas is set
    // again.
    if (!uiGO || !parent) return nullptr;

    GameObject* copy = useObjectPool ? MObjectPool::Spawn(uiGO, parent) : Engine::Instantiate(uiGO, parent, false);
    if (!copy) return nullptr;
    if (copy->GetTransform()->Parent() != parent) copy->GetTransform()->SetParent(parent, false);

    // The template's placement, whatever the pool or the parent did to it.
    Transform* from = uiGO->GetTransform();
    Transform* to = copy->GetTransform();
    to->SetLocalPosition(from->LocalPosition());
    auto* fromRect = dynamic_cast<Engine::RectTransform*>(from);
    auto* toRect = dynamic_cast<Engine::RectTransform*>(to);
    // Anchors and size exist only on a RectTransform. If either side is a plain Transform, just
    // position, rotation and scale are carried over.
    if (fromRect && toRect) {
        toRect->m_anchoredPosition = fromRect->m_anchoredPosition;
        toRect->m_anchorMin = fromRect->m_anchorMin;
        toRect->m_anchorMax = fromRect->m_anchorMax;
        toRect->m_sizeDelta = fromRect->m_sizeDelta;
    }
    to->SetLocalRotation(from->LocalRotation());
    to->SetLocalScale(from->LocalScale());

    const int uiLayer = layerNum();
    // Only the root's layer is tested. When it already matches, the subtree is not walked and the
    // children keep the layers they have.
    if (copy->Layer() != uiLayer) SetLayerRecursive(copy, uiLayer);

    MUIItem* item = copy->GetComponent<MUIItem>();
    // A template without an item component still needs one, because the stacks, the transitions
    // and Close() all work on MUIItem.
    if (!item) item = copy->AddComponent<MUIItem>();

    switch (uiType) {
    case UI_TYPE::POPUP:
        // Raised before use, so the first popup gets 1 and the dim 0, the second popup 2 and the
        // dim 1. The count must change together with popupItemList, as it does in
        // ClosePopupItem(), CloseAllPopup() and Dispose().
        ++s.popupCount;
        item->InitUI(UI_TYPE::POPUP, s.popupCount, useObjectPool);
        s.popupItemList.emplace_back(item);
        // Without useDim the dim is neither shown nor moved, but one that is already up for an
        // earlier popup is not hidden either.
        if (useDim && s.dim) {
            s.dim->show(DimAlpha, DimDelay, DimDuration);
            s.dim->depth(s.popupCount - 1);
        }
        // The new popup has just been added to the same canvas, so the loading indicator is put
        // back at the end of the sibling order to stay in front of it.
        if (s.loading) s.loading->GetTransform()->SetAsLastSibling();
        break;
    case UI_TYPE::ABSOLUTE_UI:
        // Containers are made on demand, so an item can be opened without calling
        // OpenNewAbsoluteUIContainer() first.
        if (s.absoluteUIItemContainerList.empty()) s.absoluteUIItemContainerList.emplace_back();
        item->InitUI(UI_TYPE::ABSOLUTE_UI, 0, useObjectPool);
        s.absoluteUIItemContainerList.back().emplace_back(item);
        break;
    default:
        if (s.uiItemContainerList.empty()) s.uiItemContainerList.emplace_back();
        // The size is taken before the item is appended, so items in one container are numbered 0,
        // 1, 2 in opening order.
        item->InitUI(UI_TYPE::UI, static_cast<int>(s.uiItemContainerList.back().size()), useObjectPool);
        s.uiItemContainerList.back().emplace_back(item);
        break;
    }
    return item;
}

void MUIManager::OpenTransition(MUIItem* item) {
    switch (item->type()) {
    case UI_TYPE::POPUP:
        // The new popup is already last in the list, so prevPopup() is the one it covers: with A
        // and B listed, A is hidden and B shown. A gets no completion that would dispose it,
        // because it stays on the stack and ClosePopupItem() shows it again.
        if (MUIItem* under = prevPopup()) under->Hide(nullptr);
        item->Show(nullptr);
        break;
    case UI_TYPE::UI: item->Show(nullptr); break;
    default: break;  // absolute UI stays ADDED, as active as its template
    }
}

// This overload uses the object pool in every case and loads through ResourceCache; the other
// overloads that take a path use Engine::Resources and let the caller choose pooling.
MUIItem* MUIManager::AddUI(const std::string& path) { return AddUI(ResourceCache::Load<GameObject>(path), true); }

MUIItem* MUIManager::AddUI(GameObject* uiGO, bool useObjectPool) {
    if (!uiGO) return nullptr;
    MUIItem* item = createUI(UI_TYPE::UI, uiGO, useObjectPool, true);
    if (item) OpenTransition(item);
    return item;
}

MUIItem* MUIManager::SwitchUI(const std::string& path, bool useObjectPool) {
    return SwitchUI(Engine::Resources::Load<GameObject>(path), useObjectPool);
}

MUIItem* MUIManager::SwitchUI(GameObject* uiGO, bool useObjectPool) {
    if (!uiGO) return nullptr;
    // Replaces only the top container. With two on the stack, the upper one is closed, a new one
    // takes its place and the lower one is neither shown nor closed. The null test above comes
    // first so that a missing template does not cost the user the current screen.
    CloseCurrentContainer(S().uiItemContainerList);
    S().uiItemContainerList.emplace_back();
    MUIItem* item = createUI(UI_TYPE::UI, uiGO, useObjectPool, true);
    if (item) OpenTransition(item);
    return item;
}

MUIItem* MUIManager::AddAbsoluteUI(const std::string& path, bool useObjectPool) {
    return AddAbsoluteUI(Engine::Resources::Load<GameObject>(path), useObjectPool);
}

MUIItem* MUIManager::AddAbsoluteUI(GameObject* uiGO, bool useObjectPool) {
    if (!uiGO) return nullptr;
    MUIItem* item = createUI(UI_TYPE::ABSOLUTE_UI, uiGO, useObjectPool, true);
    if (item) OpenTransition(item);
    return item;
}

MUIItem* MUIManager::ShowPopup(const std::string& path, bool useObjectPool, bool useDim) {
    return ShowPopup(Engine::Resources::Load<GameObject>(path), useObjectPool, useDim);
}

MUIItem* MUIManager::ShowPopup(GameObject* popup, bool useObjectPool, bool useDim) {
    if (!popup) return nullptr;
    MUIItem* item = createUI(UI_TYPE::POPUP, popup, useObjectPool, useDim);
    if (item) OpenTransition(item);
    return item;
}

// While IgnoreAlert is set, or when no popup can be made, the callback is dropped without being
// called, so callers must not depend on it to continue.
void MUIManager::ShowAlert(const std::string& title, const std::string& description, Callback callback) {
    if (IgnoreAlert) return;
    MUIItem* item = ShowPopup(GetUI("Alert"), true, true);
    if (!item) return;
    if (auto* alert = dynamic_cast<MAlert*>(item)) alert->initData(std::move(callback), title, description);
    else Engine::Log::Warning("[MUIManager] ShowAlert() : the \"Alert\" template has no MAlert component");
}

void MUIManager::ShowConfirm(const std::string& title, const std::string& description, const std::string& okLabel,
                             const std::string& cancelLabel, Callback okCallback, Callback cancelCallback) {
    // A missing "Confirm" setting makes GetUI() return null, which ShowPopup() passes on as null;
    // neither callback is then called.
    MUIItem* item = ShowPopup(GetUI("Confirm"), true, true);
    if (!item) return;
    if (auto* confirm = dynamic_cast<MConfirm*>(item))
        confirm->initData(title, description, okLabel, cancelLabel, std::move(okCallback), std::move(cancelCallback));
    else Engine::Log::Warning("[MUIManager] ShowConfirm() : the \"Confirm\" template has no MConfirm component");
}

// ------------------------------------------------------------------ containers and closing

bool MUIManager::CloseCurrentContainer(std::vector<ItemList>& stack) {
    if (stack.empty()) return false;
    // The container is taken off the stack before the first hide, so code that runs during a hide
    // and opens or closes items sees a stack without it.
    ItemList items = std::move(stack.back());
    stack.pop_back();
    for (auto& r : items)
        if (MUIItem* item = Live(r)) {
            Engine::Ref<MUIItem> ref = r;
            // The completion holds a reference instead of the raw pointer: if the item is
            // destroyed before its hide ends, the test fails and nothing is disposed twice.
            item->Hide([ref] {
                if (ref) ref->Dispose();
            });
        }
    return true;
}

void MUIManager::ShowCurrentContainer(std::vector<ItemList>& stack) {
    if (stack.empty()) return;
    ItemList items = stack.back();  // a show may open or close items
    for (auto& r : items)
        if (MUIItem* item = Live(r)) item->Show(nullptr);
}

// The hidden items stay in their container, so closing the new one can show them again. On an
// empty stack this just pushes the first container.
void MUIManager::OpenNewContainer(std::vector<ItemList>& stack) {
    if (!stack.empty()) {
        ItemList items = stack.back();  // a hide may open or close items
        for (auto& r : items)
            if (MUIItem* item = Live(r)) item->Hide(nullptr);
    }
    stack.emplace_back();
}

void MUIManager::OpenNewUIContainer() { OpenNewContainer(S().uiItemContainerList); }

// With containers A and B, B's items are hidden and disposed and A's are shown without waiting for
// those hides to complete. Closing the only container leaves the stack empty, and the next
// createUI() call makes a new one.
void MUIManager::CloseUIContainer() {
    CloseCurrentContainer(S().uiItemContainerList);
    ShowCurrentContainer(S().uiItemContainerList);
}

void MUIManager::OpenNewAbsoluteUIContainer() { OpenNewContainer(S().absoluteUIItemContainerList); }

void MUIManager::CloseAbsoluteUIContainer() {
    CloseCurrentContainer(S().absoluteUIItemContainerList);
    ShowCurrentContainer(S().absoluteUIItemContainerList);
}

// Only the current container plays its hide. Those beneath were hidden when a container was opened
// over them, so they are disposed directly. Each one is popped before its items are disposed and
// the stack is tested again every round, so changes made meanwhile do no harm to the loop.
void MUIManager::CloseAllUIContainer() {
    auto& stack = S().uiItemContainerList;
    CloseCurrentContainer(stack);
    while (!stack.empty()) {
        ItemList items = std::move(stack.back());
        stack.pop_back();
        for (auto& r : items)
            if (MUIItem* item = Live(r)) item->Dispose();
    }
}

void MUIManager::CloseInStack(std::vector<ItemList>& stack, MUIItem* item) {
    // Searches from the current container downwards. The decrement sits in the condition because
    // size_t cannot go below zero: three containers give 2, 1, 0 and then stop.
    for (size_t i = stack.size(); i-- > 0;) {
        ItemList& list = stack[i];
        auto it = std::find_if(list.begin(), list.end(), [item](const Engine::Ref<MUIItem>& r) { return r.Get() == item; });
        if (it == list.end()) continue;
        // Removed before the hide starts, so a second Close() on the same item during its
        // transition finds no entry and does nothing.
        list.erase(it);
        Engine::Ref<MUIItem> ref(item);
        item->Hide([ref] {
            if (ref) ref->Dispose();
        });
        // The hide may have changed the stack; find the container again.
        if (i < stack.size() && stack[i].empty()) {
            // Decided before the erase changes the size: index 1 of 2 is the current container, so
            // container 0 is shown next. Removing an emptied container further down changes
            // nothing on screen and needs no show.
            bool wasCurrent = i + 1 == stack.size();
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
            if (wasCurrent && !stack.empty()) ShowCurrentContainer(stack);
        }
        return;
    }
}

// The item's own type picks the stack to search. An item that is not on that stack is left alone.
void MUIManager::Close(MUIItem* item) {
    if (!item) return;
    switch (item->type()) {
    case UI_TYPE::UI: CloseInStack(S().uiItemContainerList, item); break;
    case UI_TYPE::ABSOLUTE_UI: CloseInStack(S().absoluteUIItemContainerList, item); break;
    case UI_TYPE::POPUP: ClosePopupItem(item); break;
    case UI_TYPE::NONE: break;
    }
}

void MUIManager::PopupStackEmptied() {
    UIManagerState& s = S();
    // The dim gets a fixed 0.5 here; DimDuration is used only when a popup shows it.
    if (s.dim) s.dim->hide(0.5f);
    MNotificationManager::Post(MMessage::M_POPUP_CLOSE, this);
}

void MUIManager::ClosePopupItem(MUIItem* item) {
    UIManagerState& s = S();
    auto& list = s.popupItemList;
    auto it = std::find_if(list.begin(), list.end(), [item](const Engine::Ref<MUIItem>& r) { return r.Get() == item; });
    // An item no longer listed has been closed already; returning here keeps popupCount from being
    // lowered twice for one popup.
    if (it == list.end()) return;
    list.erase(it);
    --s.popupCount;
    Engine::Ref<MUIItem> ref(item);
    item->Hide([ref] {
        if (ref) ref->Dispose();
    });
    // The dim follows the count down: closing B above A takes the count from 2 to 1 and the dim to
    // 0, the same place it had when A was opened. A is then shown again, having been hidden when B
    // opened.
    if (s.dim) s.dim->depth(s.popupCount - 1);
    if (MUIItem* top = currentPopup()) top->Show(nullptr);
    else PopupStackEmptied();
}

void MUIManager::ClosePopup() {
    if (MUIItem* top = currentPopup()) Close(top);
}

void MUIManager::CloseAllPopup() {
    UIManagerState& s = S();
    // With nothing open there is nothing to announce, so M_POPUP_CLOSE is not posted.
    if (s.popupItemList.empty()) return;
    ItemList items = std::move(s.popupItemList);
    // A moved-from vector is valid but its contents are unspecified, hence the explicit clear.
    // List and count are both reset before the first Dispose(), so code it triggers sees no
    // popups.
    s.popupItemList.clear();
    s.popupCount = 0;
    for (auto& r : items)
        if (MUIItem* item = Live(r)) item->Dispose();
    PopupStackEmptied();
}

// ------------------------------------------------------------------ widgets and settings

void MUIManager::showCurtain(Engine::Color color, float startAlpha, float endAlpha, float duration) {
    MCurtain::Create(color, startAlpha, endAlpha, duration, S().popupCanvasTrans.Get());
}

void MUIManager::showLoading(float delay, bool withDim) {
    UIManagerState& s = S();
    // Created on first use and then reused. The reference becomes empty when the indicator is
    // destroyed or Dispose() forgets it, and the next call builds a new one.
    if (!s.loading) {
        GameObject* go = GameObject::CreateWith<Engine::RectTransform>("MLoading");
        auto* loading = go->AddComponent<MLoading>();
        go->GetTransform()->SetLocalScale({1, 1, 1});
        go->GetTransform()->SetParent(s.popupCanvasTrans.Get(), false);
        go->SetActive(false);
        s.loading = loading;
    }
    s.loading->show(delay, withDim);
}

void MUIManager::hideLoading() {
    if (MLoading* l = S().loading.Get()) l->hide();
}

GameObject* MUIManager::GetUI(const std::string& uiName) {
    std::optional<std::string> path = XMLProperty()->GetString(uiName);
    // The assertion takes a pointer, so the optional is turned into one that is null when the
    // setting is absent. Its false result is what protects the dereference of path below.
    if (!MAssert::AssertNotNull(path ? &*path : nullptr, "MUIManager", "GetUI", "uiPath is null with uiName : " + uiName))
        return nullptr;
    return ResourceCache::Load<GameObject>(*path);
}

void MUIManager::OnDimClick() {
    if (MUIItem* top = currentPopup()) top->OnDimClick();
}

// Only forgets the popups: their items are not disposed, the dim is not hidden and no message is
// posted, all of which CloseAllPopup() does. The UI and absolute-UI stacks are not touched.
void MUIManager::Dispose() {
    UIManagerState& s = S();
    s.popupItemList.clear();
    s.popupCount = 0;
    s.loading = nullptr;
    s.popupCanvasTrans = nullptr;
}

// ------------------------------------------------------------------ queries

Engine::Camera* MUIManager::uiCamera() { return instance()->_uiCamera.Get(); }
// These look for the manager first and give null without one, while the canvas queries further
// down read the shared state directly.
Transform* MUIManager::uiCanvasTrans() { return instance() ? S().uiCanvasTrans.Get() : nullptr; }
Transform* MUIManager::uiAbsoluteCanvasTrans() { return instance() ? S().uiAbsoluteCanvasTrans.Get() : nullptr; }
Transform* MUIManager::popupCanvasTrans() { return instance() ? S().popupCanvasTrans.Get() : nullptr; }
MDim* MUIManager::dim() { return instance() ? S().dim.Get() : nullptr; }
Engine::Canvas* MUIManager::uiCanvas() { return S().uiCanvas.Get(); }
Engine::Canvas* MUIManager::uiAbsoluteCanvas() { return S().uiAbsoluteCanvas.Get(); }
Engine::Canvas* MUIManager::popupCanvas() { return S().popupCanvas.Get(); }
MLoading* MUIManager::loading() { return S().loading.Get(); }

int MUIManager::UIContainerCount() { return static_cast<int>(S().uiItemContainerList.size()); }
int MUIManager::AbsoluteUIContainerCount() { return static_cast<int>(S().absoluteUIItemContainerList.size()); }
// An empty stack counts as 0 items, because back() on an empty vector is undefined.
int MUIManager::CurrentUIContainerItemCount() {
    auto& st = S().uiItemContainerList;
    return st.empty() ? 0 : static_cast<int>(st.back().size());
}
int MUIManager::CurrentAbsoluteUIContainerItemCount() {
    auto& st = S().absoluteUIItemContainerList;
    return st.empty() ? 0 : static_cast<int>(st.back().size());
}

namespace {
// Counts from the top: with three containers, n = 0 gives index 2 and n = 1 gives index 1. The
// size test also keeps the unsigned subtraction from wrapping. The pointer leads into the stack
// itself, so it must not be kept across a call that opens or closes containers.
const MUIManager::ItemList* FromTop(const std::vector<MUIManager::ItemList>& stack, size_t n) {
    return stack.size() > n ? &stack[stack.size() - 1 - n] : nullptr;
}
} // namespace

const MUIManager::ItemList* MUIManager::CurrentUIList() { return FromTop(S().uiItemContainerList, 0); }
const MUIManager::ItemList* MUIManager::PrevUIList() { return FromTop(S().uiItemContainerList, 1); }
const MUIManager::ItemList* MUIManager::CurrentAbsoluteUIList() { return FromTop(S().absoluteUIItemContainerList, 0); }
const MUIManager::ItemList* MUIManager::PrevAbsoluteUIList() { return FromTop(S().absoluteUIItemContainerList, 1); }

int MUIManager::PopupCount() { return S().popupCount; }

MUIItem* MUIManager::currentPopup() {
    auto& l = S().popupItemList;
    return l.empty() ? nullptr : l.back().Get();
}

// With three popups this is index 1. Fewer than two have no previous one, and the test keeps
// size() - 2 from wrapping around.
MUIItem* MUIManager::prevPopup() {
    auto& l = S().popupItemList;
    return l.size() < 2 ? nullptr : l[l.size() - 2].Get();
}

} // namespace M
