/*
 * Lays out the UI, then walks each root canvas depth first and appends one JSON line per active
 * object that has a RectTransform. WriteUITree puts the same text into a file. Whether an object
 * is interactable is found by a raycast against the whole UI, so a line depends on what covers the
 * object as well as on the object.
 */
#include "app/UITree.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace VoxelWreck {

namespace {

// An object counts as within itself, so a control whose own graphic is hit passes as well as one
// whose child is hit.
bool IsWithin(const Engine::GameObject* go, const Engine::GameObject* root) {
    for (const Engine::Transform* t = go->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == root) return true;
    return false;
}

// The most telling kind of the object, controls first.
std::string TypeOf(Engine::GameObject& go) {
    // The first match wins, so the order matters: a button that also carries an Image is reported
    // as "Button".
    if (go.GetComponent<Engine::Button>()) return "Button";
    if (go.GetComponent<Engine::Toggle>()) return "Toggle";
    if (go.GetComponent<Engine::Slider>()) return "Slider";
    if (go.GetComponent<Engine::ScrollRect>()) return "ScrollRect";
    if (go.GetComponent<Engine::Text>()) return "Text";
    if (go.GetComponent<Engine::RawImage>()) return "RawImage";
    if (go.GetComponent<Engine::Image>()) return "Image";
    if (go.GetComponent<Engine::Canvas>()) return "Canvas";
    return "RectTransform";
}

bool Interactable(Engine::GameObject& go, const Engine::Rect& r) {
    bool control = false;
    for (auto& c : go.Components()) {
        if (auto* s = dynamic_cast<Engine::Selectable*>(c.get())) control = control || s->IsInteractable();
        if (auto* s = dynamic_cast<Engine::ScrollRect*>(c.get())) control = control || s->IsActiveAndEnabled();
    }
    // The cheap component test comes first, so the raycast runs just for objects with a usable
    // control.
    if (!control) return false;
    Engine::Graphic* top = Engine::UISystem::Get().RaycastTop(r.Center());
    return top && IsWithin(top->GetGameObject(), &go);
}

void Walk(Engine::GameObject& go, std::string& out) {
    // Returning here skips the whole subtree, as children of an inactive object are not active in
    // the hierarchy either.
    if (!go.ActiveInHierarchy()) return;
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(go.GetTransform())) {
        Engine::Rect r = rt->ScreenRect();
        // Rounds to hundredths, 12.3456 to 12.35. The result stays a double, so the JSON shows
        // 12.35 and not the long tail of the nearest float.
        auto px = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
        nlohmann::ordered_json line = {{"path", rt->Path()},
                                       {"rect", {px(r.x), px(r.y), px(r.width), px(r.height)}},
                                       {"interactable", Interactable(go, r)}};
        if (auto* t = go.GetComponent<Engine::Text>(); t && t->IsActiveAndEnabled()) line["text"] = t->GetText();
        line["type"] = TypeOf(go);
        out += line.dump() + "\n";
    }
    // Outside the RectTransform test on purpose: an object without one gets no line, but its
    // children are still visited.
    for (Engine::Transform* child : go.GetTransform()->Children()) Walk(*child->GetGameObject(), out);
}

} // namespace

std::string UITreeLines() {
    // Brings the rectangles up to date before they are read and before the raycasts that test
    // them.
    Engine::UISystem::Get().RebuildLayout();
    std::string out;
    for (Engine::Canvas* c : Engine::UISystem::Get().RootCanvases()) Walk(*c->GetGameObject(), out);
    return out;
}

bool WriteUITree(const std::string& file, std::string& error) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write '" + file + "'";
        return false;
    }
    f << UITreeLines();
    // Closing flushes the buffer, so an error such as a full disk shows up in the check below.
    f.close();
    if (!f) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

} // namespace VoxelWreck
