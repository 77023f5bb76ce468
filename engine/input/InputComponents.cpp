/*
 * Makes the input components known to ComponentRegistry, one Register call per type; a new input
 * component needs its own line here to be registered with them.
 */
#include "engine/input/InputComponents.h"

#include "engine/core/Serialize.h"
#include "engine/input/ScreenTransformGesture.h"
#include "engine/input/TapGesture.h"
#include "engine/input/UIInputModule.h"

namespace Engine {

void RegisterInputComponents() {
    ComponentRegistry::Register<ScreenTransformGesture>();
    ComponentRegistry::Register<TapGesture>();
    ComponentRegistry::Register<UIInputModule>();
    ComponentRegistry::Register<UITouchLayer>();
}

} // namespace Engine
