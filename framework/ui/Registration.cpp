/*
 * One function fills the component registry in layers: the engine's UI types, the framework core
 * types, then the types listed here, all behind a run-once flag.
 */
#include "framework/ui/Registration.h"

#include "engine/core/Serialize.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "framework/core/Registration.h"
#include "framework/ui/MAlert.h"
#include "framework/ui/MConfirm.h"
#include "framework/ui/MCurtain.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MLoading.h"
#include "framework/ui/MPlaceholders.h"
#include "framework/ui/MRaycastTarget.h"
#include "framework/ui/MUIItem.h"
#include "framework/ui/MUIManager.h"

namespace Engine {

void RegisterFrameworkUIComponents() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call that came back here from one of the registrations
    // below would return at once instead of repeating them.
    done = true;
    RegisterUIComponents();
    RegisterFrameworkCoreComponents();
    // A new component type of this layer needs its own line in this list.
    ComponentRegistry::Register<M::MUIItem>();
    ComponentRegistry::Register<M::MUIManager>();
    ComponentRegistry::Register<M::MAlert>();
    ComponentRegistry::Register<M::MConfirm>();
    ComponentRegistry::Register<M::MDim>();
    ComponentRegistry::Register<M::MRaycastTarget>();
    ComponentRegistry::Register<M::MCurtain>();
    ComponentRegistry::Register<M::MLoading>();
    ComponentRegistry::Register<MLayer>();
    ComponentRegistry::Register<MPanel>();
}

} // namespace Engine
