#include "game/manager/ApplicationManager.h"

#include "engine/core/Time.h"
#include "engine/input/UIInputModule.h"
#include "engine/routine/Waits.h"
#include "game/control/DataControl.h"
#include "game/control/SceneControl.h"
#include "game/manager/AdsControl.h"
#include "game/manager/SoundControl.h"
#include "game/view/LoadingUI.h"

namespace Kelvo::Manager {

// Awake runs when the component first becomes active.
void ApplicationManager::Awake() {
    Engine::Application::SetTargetFrameRate(60);
    StartCoroutine(IInitialize());
}

Engine::Routine ApplicationManager::IInitialize() {
    // The ads service comes first, so that its first loads run during the data load.
    AdsControl::instance()->Initialize();
    co_yield Control::DataControl::ILoadData();
    // Music and interface sounds follow the options that the data load read.
    SoundControl::instance();

    Control::SceneControl::LoadingUI = Engine::Ref<View::LoadingUI>(View::LoadingUI::Instantiate());
    co_yield Engine::WaitForSeconds(1.0f);

    Control::SceneControl::LoadScene(Control::SceneType::MainScene);
    if (m_event)
        if (auto* module = m_event->GetComponent<Engine::UIInputModule>()) module->SetEnabled(false);
}

} // namespace Kelvo::Manager
