/*
 * Keeps one playback state per clip and, on each update, advances the enabled states and samples
 * their clips onto the object's hierarchy. States are made on demand: playing by name, lookups and
 * updates run BuildStates first, so clips assigned late are picked up. Play and Stop change only a
 * state's flag and time; the objects change when Update or Sample applies an enabled state.
 */
#include "engine/ui/Animation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

std::string ClipName(const AnimationClip& clip) {
    const std::string& p = clip.ResourcePath().empty() ? clip.Name() : clip.ResourcePath();
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Clips may be assigned after the component is made: states are added for
// any clip that has none yet.
void Animation::BuildStates() {
    auto add = [this](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        // Matching is by clip pointer, so a default clip that is also in the list gets one state.
        for (auto& s : m_states)
            if (s->m_clip == c) return;
        // Checked only when a clip gets its state, so an unknown name is not logged again every
        // frame.
        for (auto& t : c->tracks)
            if (!AnimationClip::KnownProperty(t.property))
                Log::Warning("Animation on '" + GetGameObject()->Name() + "': clip '" + ClipName(*c) +
                             "' animates unknown property '" + t.property + "'");
        auto s = std::make_unique<AnimationState>();
        s->m_name = ClipName(*c);
        s->m_clip = c;
        s->wrapMode = c->wrapMode;
        m_states.push_back(std::move(s));
    };
    add(m_clip);
    for (auto& c : m_clips) add(c);
}

void Animation::Awake() { BuildStates(); }

void Animation::OnEnable() {
    if (m_playAutomatically && m_clip) Play();
}

AnimationState* Animation::GetState(const std::string& name) {
    BuildStates();
    // States keep the order they were added in; of two clips with the same name, the earlier is
    // found.
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

std::vector<AnimationState*> Animation::States() {
    BuildStates();
    std::vector<AnimationState*> out;
    for (auto& s : m_states) out.push_back(s.get());
    return out;
}

bool Animation::Play() {
    if (!m_clip) return false;
    return Play(ClipName(*m_clip));
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = GetState(name);
    if (!target) {
        Log::Warning("Animation on '" + GetGameObject()->Name() + "': no clip named '" + name + "'");
        return false;
    }
    for (auto& s : m_states)
        if (s.get() != target && s->enabled) { s->enabled = false; s->time = 0; }
    target->enabled = true;
    return true;
}

void Animation::Stop() {
    for (auto& s : m_states) { s->enabled = false; s->time = 0; }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) { s->enabled = false; s->time = 0; }
}

bool Animation::IsPlaying() const {
    const_cast<Animation*>(this)->BuildStates();
    for (auto& s : m_states)
        if (s->enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : m_states)
        if (s->m_name == name) return s->enabled;
    return false;
}

void Animation::Apply(AnimationState& s) {
    // The time of a Loop or PingPong state is left unwrapped; only the sampled time is folded into
    // the clip.
    s.m_clip->SampleInto(GetGameObject(), WrapTime(s.time, s.Length(), s.wrapMode));
}

void Animation::Sample() {
    for (auto& s : m_states)
        if (s->enabled) Apply(*s);
}

void Animation::Update() {
    BuildStates();
    float dt = m_unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    for (auto& sp : m_states) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        float len = s.Length();
        // The end depends on direction: a 0.3 s clip started at time 0.3 with speed -1 ends at 0,
        // not at once. Speed 0 never ends.
        if (s.wrapMode == WrapMode::Once && s.speed != 0 && (s.speed > 0 ? s.time >= len : s.time <= 0)) {
            s.time = s.speed > 0 ? len : 0;
            Apply(s);
            // Done: the last frame stays on the objects; the next Play starts over.
            s.enabled = false;
            s.time = 0;
            continue;
        }
        // Clamping the stored time lets a reversed speed show at once, without first working off
        // an overrun.
        if (s.wrapMode == WrapMode::ClampForever) s.time = std::clamp(s.time, 0.0f, len);
        Apply(s);
    }
}

} // namespace Engine
