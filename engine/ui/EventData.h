#pragma once
// Pointer events of the UI and the handler interfaces a component
// implements to receive them. The event system sends each event to the
// first object, from the hit graphic's object upwards, that has an enabled
// component handling it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace Engine {

class GameObject;

struct PointerEventData {
    int32_t pointerId = 0;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};          // since the previous event of this pointer
    Ref<GameObject> pointerEnter;  // the object of the graphic under the pointer at press
    Ref<GameObject> pointerPress;  // the object that took the press (down handler), if any
    Ref<GameObject> pointerDrag;   // the object receiving drag events, if any
    bool dragging = false;
    Vector2 scrollDelta{0, 0};    // scroll events: wheel steps, y up (away from the user), x right
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };

} // namespace Engine
