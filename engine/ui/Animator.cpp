/*
 * Runs each controller layer as its own state machine: transitions pick the state, its time
 * advances, and its clip is sampled onto the hierarchy. The layers share one set of triggers, and
 * a transition that uses a trigger removes it, so an earlier layer can take it before a later one.
 * Layers are applied in order, so a later one overwrites properties both animate.
 */
#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

// The check compares addresses, so editing the same controller in place does not rebuild; its
// layer and state lists must not be resized while layers point into them.
void Animator::Build() {
    // Layers point into the controller: a new controller starts afresh.
    if (m_built && m_builtFor == m_controller.get()) return;
    m_built = true;
    m_layers.clear();
    m_builtFor = m_controller.get();
    if (!m_controller) return;
    for (auto& def : m_controller->layers) {
        Layer l;
        l.def = &def;
        std::string first = def.defaultState.empty() && !def.states.empty() ? def.states.front().name : def.defaultState;
        m_layers.push_back(l);
        // Entered through the stored element, since l was copied into the list.
        if (!first.empty()) Enter(m_layers.back(), first, 0);
    }
}

void Animator::Awake() {
    Build();
    // Shows the starting pose before the first update.
    for (auto& l : m_layers) ApplyLayer(l);
}

bool Animator::Known(const std::string& t) const {
    return m_controller && std::find(m_controller->triggers.begin(), m_controller->triggers.end(), t) !=
                               m_controller->triggers.end();
}

void Animator::SetTrigger(const std::string& name) {
    if (!Known(name)) {
        Log::Warning("Animator on '" + GetGameObject()->Name() + "': parameter '" + name + "' does not exist");
        return;
    }
    m_set.insert(name);
}

void Animator::ResetTrigger(const std::string& name) { m_set.erase(name); }

// An unknown state is logged and leaves the layer's state and time as they were.
void Animator::Enter(Layer& l, const std::string& state, float normalizedTime) {
    for (auto& s : l.def->states)
        if (s.name == state) {
            l.state = &s;
            float len = s.clip ? s.clip->Length() : 0.0f;
            l.time = normalizedTime * len;
            return;
        }
    Log::Warning("Animator on '" + GetGameObject()->Name() + "': layer '" + l.def->name + "' has no state '" + state + "'");
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    Build();
    if (layer < 0 || layer >= LayerCount()) {
        Log::Warning("Animator on '" + GetGameObject()->Name() + "': no layer " + std::to_string(layer));
        return;
    }
    Enter(m_layers[static_cast<size_t>(layer)], state, normalizedTime);
    ApplyLayer(m_layers[static_cast<size_t>(layer)]);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= LayerCount()) return info;
    const Layer& l = m_layers[static_cast<size_t>(layer)];
    if (!l.state) return info;
    info.name = l.state->name;
    info.loop = l.state->loop;
    info.length = l.state->clip ? l.state->clip->Length() : 0.0f;
    // A state without a clip, or with an empty one, reports 1, so code waiting for the end sees it
    // as finished.
    info.normalizedTime = info.length > 0 ? l.time / info.length : 1.0f;
    return info;
}

void Animator::ApplyLayer(Layer& l) {
    if (!l.state || !l.state->clip) return;
    float len = l.state->clip->Length();
    l.state->clip->SampleInto(GetGameObject(), WrapTime(l.time, len, l.state->loop ? WrapMode::Loop : WrapMode::Once));
}

void Animator::Update() {
    Build();
    float dt = (m_unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * m_speed;
    for (Layer& l : m_layers) {
        // The first transition that applies wins, at most one per layer and update; triggers of
        // those after it stay set.
        for (auto& t : l.def->transitions) {
            bool fromHere = t.from.empty() || (l.state && l.state->name == t.from);
            if (!fromHere) continue;
            bool go = false;
            if (!t.trigger.empty()) {
                // Erasing tests and uses up the trigger in one step; this comes after the `from`
                // check, so a transition from another state cannot consume it.
                go = m_set.erase(t.trigger) > 0;
            } else if (l.state && !l.state->loop) {
                float len = l.state->clip ? l.state->clip->Length() : 0.0f;
                // Compares the unwrapped time, which is why it must keep growing past the clip's
                // end.
                go = l.time >= len;
            }
            if (go) {
                Enter(l, t.to, 0);
                break;
            }
        }
        // A state entered just above also advances here, so its first shown frame is already one
        // step in.
        if (l.state) l.time += dt * l.state->speed;
        ApplyLayer(l);
    }
}

} // namespace Engine
