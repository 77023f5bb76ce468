#pragma once
// ClickReader: reports taps on a showroom model. It takes the tap gesture
// of its own object when created and listens to it from its first
// activation on; a tap calls CallbackCarType with the reader, when a
// handler is set. The gesture decides which presses count (its hit test).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/Define.h"

#include <functional>

namespace Engine { class TapGesture; }

namespace Kelvo::Reader {

class ClickReader : public Engine::Behaviour {
    VW_COMPONENT(ClickReader)
public:
    Define::CarType CarType() const { return m_type; }

    Define::CarType m_type = Define::CarType::NONE;
    Engine::Ref<Engine::TapGesture> m_tap;
    std::function<void(ClickReader*)> CallbackCarType;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_type", m_type);
    }

protected:
    void Awake() override;
};

} // namespace Kelvo::Reader
