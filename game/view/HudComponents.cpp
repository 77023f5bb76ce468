/*
 * Makes the HUD and options components known to the component registry, on the first call only.
 */
#include "game/view/HudComponents.h"

#include "engine/core/Serialize.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Animator.h"
#include "engine/localization/LocalizedText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/view/CustomSlider.h"
#include "game/view/GameUI.h"
#include "game/view/GameUIButton.h"
#include "game/view/OptionUI.h"

namespace Kelvo::View {

void RegisterHudComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    // A new component needs its own Register line here, and this function must run before a prefab
    // that uses it is loaded.
    Engine::ComponentRegistry::Register<CustomSlider>();
    Engine::ComponentRegistry::Register<GameUIButton>();
    Engine::ComponentRegistry::Register<GameUI>();
    Engine::ComponentRegistry::Register<OptionUI>();
}

} // namespace Kelvo::View
