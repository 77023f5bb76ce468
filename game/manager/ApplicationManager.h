#pragma once
// ApplicationManager: sits on the start scene and brings the game up: frame
// rate, ads, the data load, the loading screen, then the main scene.
#include "engine/core/GameObject.h"

namespace Kelvo::Manager {

class ApplicationManager : public Engine::Behaviour {
    VW_COMPONENT(ApplicationManager)
public:
    // The start scene's UI event-system object.
    Engine::Ref<Engine::GameObject> m_event;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_event", m_event);
    }

    Engine::Routine IInitialize();

protected:
    void Awake() override;
};

} // namespace Kelvo::Manager
