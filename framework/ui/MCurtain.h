#pragma once
// MCurtain: a full-area colour over its parent. It stays until something
// destroys it; the alpha and duration it is given are kept but do not
// animate it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Image;
class Transform;
} // namespace Engine

namespace M {

class MCurtain : public Engine::Behaviour {
    VW_COMPONENT(MCurtain)
public:
    Engine::Ref<Engine::Image> image;

    // Makes the object "Curtain" under parent (when given) and shows the colour.
    static MCurtain* Create(Engine::Color color, float startAlphs, float endAlpha, float duration,
                            Engine::Transform* parent);
    void show(Engine::Color color, float startAlpha, float endAlpha, float duration);
    // Destroys the curtain's object.
    void hideCompleteHandler();

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

private:
    Engine::Color _color{0, 0, 0, 0};
};

} // namespace M
