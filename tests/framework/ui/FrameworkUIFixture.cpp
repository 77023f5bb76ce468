/*
 * Puts the framework UI into a known state before a test and resets the static parts afterwards.
 * Observers, the manager's dim settings and the time scale would otherwise carry over into the
 * next test. Templates are built in the scene and then copied to the template store, while taps
 * enter as scripted input that the runtime's frames consume.
 */
#include "tests/framework/ui/FrameworkUIFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "framework/ui/MNotificationManager.h"
#include "framework/ui/MUIManager.h"
#include "framework/ui/Registration.h"

namespace FrameworkUITest {

using namespace Engine;

FrameworkUIFixture::FrameworkUIFixture() {
    RegisterFrameworkUIComponents();
    Screen::SetHeadlessSize(800, 600);
    SceneManager::RegisterScene("UITest", [](Scene&) {});
    SceneManager::LoadScene("UITest");
    M::MNotificationManager::RemoveAllObservers();
}

FrameworkUIFixture::~FrameworkUIFixture() {
    // The destructor body runs before the runtime member is destroyed, so nothing posted during
    // that teardown reaches an observer of this test.
    M::MNotificationManager::RemoveAllObservers();
    M::MUIManager::IgnoreAlert = false;
    M::MUIManager::DimAlpha = 0.5f;
    M::MUIManager::DimDelay = 0.0f;
    M::MUIManager::DimDuration = 0.5f;
    Time::SetTimeScale(1.0f);
}

GameObject* FrameworkUIFixture::Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go;
}

GameObject* FrameworkUIFixture::MakeTemplate(const std::string& name, bool withItem,
                                             const std::function<void(GameObject*)>& build) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    RT(go)->m_sizeDelta = {200, 100};
    if (withItem) go->AddComponent<M::MUIItem>();
    if (build) build(go);
    // The store keeps a copy, so the scene original must go or it would stay as a stray object.
    GameObject* stored = detail::InstantiateInto(go, nullptr, runtime.TemplateScene());
    DestroyImmediate(go);
    return stored;
}

} // namespace FrameworkUITest

namespace FrameworkUITest {

void FrameworkUIFixture::WithEvents() {
    if (!Engine::EventSystem::Current()) Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
}

void FrameworkUIFixture::TapAt(Engine::Vector2 p) {
    auto script = std::make_unique<Engine::ScriptedInput>();
    // One millisecond ahead of now falls inside the next frame, which is about 16.7 ms long.
    script->Tap(Engine::Time::UnscaledTimeAsDouble() + 0.001, p);
    Engine::InputSystem::Get().AddSource(std::move(script));
    runtime.RunFrames(6);
}

} // namespace FrameworkUITest
