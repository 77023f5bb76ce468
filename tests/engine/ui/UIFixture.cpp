/*
 * Builds a small UI scene for tests and drives it with scripted pointers. The constructor
 * registers the component types before it creates any objects, and Play hands a parsed script to
 * the input system before it advances the runtime.
 */
#include "tests/engine/ui/UIFixture.h"

#include "engine/platform/Screen.h"
#include "engine/ui/UIComponents.h"

namespace UITest {

using namespace Engine;

UIFixture::UIFixture() {
    RegisterUIComponents();
    Screen::SetHeadlessSize(800, 600);
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = MakeCanvas("Canvas", 0);
}

Canvas* UIFixture::MakeCanvas(const std::string& name, int order) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    auto* c = go->AddComponent<Canvas>();
    c->m_sortingOrder = order;
    return c;
}

GameObject* UIFixture::Make(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    // Never null here, since the object was created with a RectTransform; RT's cast gives null for
    // other transforms.
    auto* rt = RT(go);
    rt->m_anchorMin = anchorMin;
    rt->m_anchorMax = anchorMax;
    rt->m_anchoredPosition = pos;
    rt->m_sizeDelta = size;
    return go;
}

void UIFixture::Play(const char* script, int frames) {
    std::string error;
    auto s = ScriptedInput::Parse(script, error);
    // A parse error returns from Play alone: no frame runs, but the calling test carries on.
    ASSERT_TRUE(s) << error;
    InputSystem::Get().AddSource(std::move(s));
    runtime.RunFrames(frames);
}

} // namespace UITest
