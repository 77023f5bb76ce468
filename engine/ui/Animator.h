#pragma once
// Animator: a small state machine of clips driven by trigger parameters.
// Its controller is a data asset loaded from "<path>.asset" (JSON):
//   {"triggers": ["End"],
//    "layers": [{"name": "Base", "defaultState": "Loop",
//      "states": [{"name": "Loop", "clip": "UI/Anim/LoadingLoop", "loop": true},
//                 {"name": "End", "clip": "UI/Anim/LoadingEnd"}],
//      "transitions": [{"from": "Loop", "to": "End", "trigger": "End"}]}]}
// A transition from "" leaves any state; one without a trigger is taken when
// its state's clip has played to the end. A trigger stays set until a
// transition uses it (or ResetTrigger).
//
// Each update (the frame's update pass, scaled time unless m_unscaledTime):
// transitions are taken first, then the current state's time advances and
// its clip is applied. The normalised time of a state that does not loop
// keeps growing past 1 after its end (its last frame stays shown).
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/ui/AnimationClip.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {

struct AnimatorStateDef {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    bool loop = false;
    template <class V> void Reflect(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
        v("loop", loop);
    }
};

struct AnimatorTransitionDef {
    std::string from;  // "" = any state
    std::string to;
    std::string trigger;  // "" = at the end of `from`
    template <class V> void Reflect(V& v) {
        v("from", from);
        v("to", to);
        v("trigger", trigger);
    }
};

struct AnimatorLayerDef {
    std::string name;
    std::string defaultState;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    template <class V> void Reflect(V& v) {
        v("name", name);
        v("defaultState", defaultState);
        v("states", states);
        v("transitions", transitions);
    }
};

class AnimatorController : public Asset {
public:
    std::vector<std::string> triggers;
    std::vector<AnimatorLayerDef> layers;
    template <class V> void Reflect(V& v) {
        v("triggers", triggers);
        v("layers", layers);
    }
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Behaviour {
    VW_COMPONENT(Animator)
public:
    std::shared_ptr<AnimatorController> m_controller;
    bool m_unscaledTime = false;
    float m_speed = 1.0f;

    // Unknown names are reported in the log and change nothing.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return m_set.count(name) > 0; }
    // Jumps to a state of the layer at a normalised time.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    // The layer's current state; an empty info for a layer that does not exist.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int LayerCount() const { return static_cast<int>(m_layers.size()); }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_controller", m_controller);
        v("m_unscaledTime", m_unscaledTime);
        v("m_speed", m_speed);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Layer {
        const AnimatorLayerDef* def = nullptr;
        const AnimatorStateDef* state = nullptr;
        float time = 0;
    };
    void Build();
    void Enter(Layer& l, const std::string& state, float normalizedTime);
    void ApplyLayer(Layer& l);
    bool Known(const std::string& trigger) const;
    std::vector<Layer> m_layers;
    std::set<std::string> m_set;
    bool m_built = false;
    const AnimatorController* m_builtFor = nullptr;
};

} // namespace Engine
