#pragma once
// The UI manager's class-wide state that points at scene objects: the
// canvases, the stacks, the dim and the loading indicator. It lives in the
// current Runtime, so a new Runtime starts with empty stacks.
#include "engine/core/Runtime.h"
#include "framework/ui/MUIManager.h"

namespace M::detail {

struct UIManagerState : Engine::Subsystem {
    static UIManagerState& Get() { return Engine::Runtime::Current().System<UIManagerState>(); }

    Engine::Ref<MUIManager> manager;
    Engine::Ref<Engine::Canvas> uiCanvas, uiAbsoluteCanvas, popupCanvas;
    Engine::Ref<Engine::CanvasScaler> uiCanvasScaler, uiAbsoluteCanvasScaler, popupCanvasScaler;
    Engine::Ref<Engine::Transform> uiCanvasTrans, uiAbsoluteCanvasTrans, popupCanvasTrans;
    Engine::Ref<MDim> dim;
    Engine::Ref<Engine::GameObject> currentDragItem;
    int popupCount = 0;
    std::vector<MUIManager::ItemList> absoluteUIItemContainerList;
    std::vector<MUIManager::ItemList> uiItemContainerList;
    MUIManager::ItemList popupItemList;
    Engine::Ref<MLoading> loading;
};

} // namespace M::detail
