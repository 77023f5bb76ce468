/*
 * Registers what the UI needs before its prefabs and resources can be loaded: input and render
 * components, sprite loaders, the UI's own components and its data assets.
 */
#include "engine/ui/UIComponents.h"

#include "engine/core/Serialize.h"
#include "engine/input/InputComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Engine {

void RegisterUIComponents() {
    // No flag here remembers an earlier call: a second call runs each registration again, so being
    // idempotent rests on the functions called.
    RegisterInputComponents();
    RegisterRenderComponents();
    RegisterSpriteLoaders();
    // Registration is by type, one line each. A new UI component needs its own line here, or
    // prefabs and Instantiate will not know it.
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<CanvasGroup>();
    ComponentRegistry::Register<GraphicRaycaster>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<RawImage>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Toggle>();
    ComponentRegistry::Register<Slider>();
    ComponentRegistry::Register<EventSystem>();
    ComponentRegistry::Register<LayoutElement>();
    ComponentRegistry::Register<HorizontalLayoutGroup>();
    ComponentRegistry::Register<VerticalLayoutGroup>();
    ComponentRegistry::Register<ContentSizeFitter>();
    ComponentRegistry::Register<ScrollRect>();
    ComponentRegistry::Register<RectMask2D>();
    ComponentRegistry::Register<Animation>();
    ComponentRegistry::Register<Animator>();
    // Clips and controllers are data assets, not components on an object, so they are registered
    // by a different function.
    RegisterDataAsset<AnimationClip>();
    RegisterDataAsset<AnimatorController>();
}

} // namespace Engine
