#pragma once
// MScene: the scene component base. One sits on each play scene; the most
// recently created one is MSceneManager's current scene, so whoever switches
// scenes can hide or show what the previous scene shows.
//
// Hooks, all empty here: AwakeScene on creation (after it became current),
// ShowScene when the component first becomes active, HideScene on request,
// DestroyScene on destruction.
#include "engine/core/Component.h"

namespace M {

class MScene : public Engine::Behaviour {
    VW_COMPONENT(MScene)
public:
    virtual void AwakeScene() {}
    virtual void ShowScene() {}
    virtual void HideScene() {}
    virtual void DestroyScene() {}

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

} // namespace M
