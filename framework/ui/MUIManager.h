#pragma once
// MUIManager: owns the screen interface. On creation it builds the UI
// camera ("MUICamera") and three screen-space canvases under its own object:
// "MUICanvas" (UI items, order 32765), "MUIAbsoluteCanvas" (absolute UI,
// 32766) and "MPopupCanvers" (popups, the dim, the loading indicator and
// curtains, 32767). It keeps three stacks:
//   - UI containers: each a list of items shown together; the last is current;
//   - absolute-UI containers, the same on their own stack;
//   - popups: the last is the top popup; one shared dim lies directly
//     beneath the top popup.
// Opening copies a template (from the object pool or by Instantiate) under
// the canvas of its kind, registers its MUIItem (a plain one is added when
// the template has none) and plays its show transition; closing plays the
// hide transition and then disposes the item. Closing the last popup fades
// the dim out and posts M_POPUP_CLOSE once.
//
// Settings come from the "MUIManager" property category (template paths
// by UI name, camera and canvas values). Operations taking a path return
// nothing when it gives no template, and change no stack then. The stacks
// belong to the current Runtime. Main thread only.
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "framework/core/MSingletonWithMono.h"
#include "framework/ui/MUIItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class CanvasScaler;
class Transform;
} // namespace Engine

namespace M {

class MDim;
class MLoading;
class MXMLProperty;

class MUIManager : public MSingletonWithMono<MUIManager> {
    VW_COMPONENT(MUIManager)
public:
    using Callback = std::function<void()>;
    using ItemList = std::vector<Engine::Ref<MUIItem>>;

    // ---- class-wide settings ----
    inline static Engine::Color32 DimColor{0, 0, 0, 255};
    inline static Engine::RenderMode RenderMode = Engine::RenderMode::ScreenSpaceCamera;
    // ShowAlert does nothing while set.
    inline static bool IgnoreAlert = false;
    inline static float DimAlpha = 0.5f;
    inline static float DimDelay = 0.0f;
    inline static float DimDuration = 0.5f;

    static std::shared_ptr<MXMLProperty> XMLProperty();
    static const std::string& layerName() { return _layerName; }
    static void layerName(std::string name) { _layerName = std::move(name); }
    static int layerNum();
    // The object being dragged by drag widgets.
    static Engine::GameObject* CurrentDragItem();
    static void CurrentDragItem(Engine::GameObject* go);

    // ---- instance settings, read on creation ----
    float UIObjectScaleRevision = 33.0f;
    Engine::Vector3 UIObjectScaleRevisionVector{33.0f, 33.0f, 33.0f};
    int cameraDistance = 2000;
    int planeDistance = 1000;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;

    // ---- opening ----
    MUIItem* AddUI(const std::string& path);
    MUIItem* AddUI(Engine::GameObject* uiGO, bool useObjectPool);
    MUIItem* SwitchUI(const std::string& path, bool useObjectPool = true);
    MUIItem* SwitchUI(Engine::GameObject* uiGO, bool useObjectPool);
    MUIItem* AddAbsoluteUI(const std::string& path, bool useObjectPool = true);
    MUIItem* AddAbsoluteUI(Engine::GameObject* uiGO, bool useObjectPool);
    MUIItem* ShowPopup(const std::string& path, bool useObjectPool = true, bool useDim = true);
    MUIItem* ShowPopup(Engine::GameObject* popup, bool useObjectPool, bool useDim);
    void ShowAlert(const std::string& title, const std::string& description, Callback callback = nullptr);
    void ShowConfirm(const std::string& title, const std::string& description, const std::string& okLabel,
                     const std::string& cancelLabel, Callback okCallback, Callback cancelCallback);

    // ---- containers and closing ----
    void OpenNewUIContainer();
    void CloseUIContainer();
    void OpenNewAbsoluteUIContainer();
    void CloseAbsoluteUIContainer();
    void CloseAllUIContainer();
    void Close(MUIItem* item);
    void ClosePopup();
    // Disposes every popup at once, without transitions.
    void CloseAllPopup();

    // ---- widgets ----
    void showCurtain(Engine::Color color, float startAlpha, float endAlpha, float duration);
    void showLoading(float delay, bool withDim);
    void hideLoading();

    // The template named by the setting `uiName`, through the resource cache;
    // a warning and nothing when the setting is missing.
    Engine::GameObject* GetUI(const std::string& uiName);
    // Passes a click on the dim to the top popup.
    static void OnDimClick();
    // Empties the popup stack and forgets the loading indicator and the popup canvas.
    void Dispose();

    // ---- queries ----
    static Engine::Camera* uiCamera();
    static Engine::Transform* uiCanvasTrans();
    static Engine::Transform* uiAbsoluteCanvasTrans();
    static Engine::Transform* popupCanvasTrans();
    static MDim* dim();
    static int UIContainerCount();
    static int AbsoluteUIContainerCount();
    // Both expect at least one container.
    static int CurrentUIContainerItemCount();
    static int CurrentAbsoluteUIContainerItemCount();
    // The last and second-to-last container; null when there are fewer.
    static const ItemList* CurrentUIList();
    static const ItemList* PrevUIList();
    static const ItemList* CurrentAbsoluteUIList();
    static const ItemList* PrevAbsoluteUIList();
    static int PopupCount();
    static MUIItem* currentPopup();
    static MUIItem* prevPopup();
    static MLoading* loading();
    static Engine::Canvas* uiCanvas();
    static Engine::Canvas* uiAbsoluteCanvas();
    static Engine::Canvas* popupCanvas();

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;

private:
    MUIItem* createUI(UI_TYPE uiType, Engine::GameObject* uiGO, bool useObjectPool, bool useDim);
    void OpenTransition(MUIItem* item);
    Engine::Canvas* MakeCanvas(const std::string& name, int order, Engine::CanvasScaler*& scaler);
    // Hides and then disposes every item of the stack's current container
    // and pops it; true when there was one.
    static bool CloseCurrentContainer(std::vector<ItemList>& stack);
    static void ShowCurrentContainer(std::vector<ItemList>& stack);
    // Hides the current container's items (no completion) and pushes an empty one.
    static void OpenNewContainer(std::vector<ItemList>& stack);
    static void CloseInStack(std::vector<ItemList>& stack, MUIItem* item);
    void ClosePopupItem(MUIItem* item);
    void PopupStackEmptied();

    inline static std::string _layerName = "UI";

    Engine::Ref<Engine::GameObject> _uiCameraGO;
    Engine::Ref<Engine::Camera> _uiCamera;
    Engine::Ref<Engine::GameObject> _uiCanversGO, _uiAbsoluteCanversGO, _popupCanversGO;
};

} // namespace M
