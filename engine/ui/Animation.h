#pragma once
// Animation: plays AnimationClips on its object's hierarchy, one state per
// clip (the default clip m_clip and the list m_clips, by clip name = the
// last part of its resource path). Advanced in the frame's update by the
// scaled delta time (or the unscaled one with m_unscaledTime).
//
// Play() starts the state from the time it has (so a state set to
// normalised time 1 with speed -1 plays backwards from the end) and stops
// (and rewinds) the others; Stop() rewinds to 0. A Once state ends when its
// time leaves [0, length]: its last frame stays on the objects and it
// rewinds. Loop and PingPong run until stopped; ClampForever holds the last
// frame and stays playing.
#include "engine/core/Component.h"
#include "engine/ui/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimationState {
public:
    const std::string& Name() const { return m_name; }
    const std::shared_ptr<AnimationClip>& Clip() const { return m_clip; }
    float Length() const { return m_clip ? m_clip->Length() : 0.0f; }
    float time = 0;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
    bool enabled = false;  // playing
    float NormalizedTime() const { return Length() > 0 ? time / Length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * Length(); }

private:
    friend class Animation;
    std::string m_name;
    std::shared_ptr<AnimationClip> m_clip;
};

class Animation : public Behaviour {
    VW_COMPONENT(Animation)
public:
    std::shared_ptr<AnimationClip> m_clip;
    std::vector<std::shared_ptr<AnimationClip>> m_clips;
    bool m_playAutomatically = true;
    bool m_unscaledTime = false;

    // Plays the default clip, or the named one; false when there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    // Puts the current time of every playing state onto the objects now.
    void Sample();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;

    AnimationState* GetState(const std::string& name);
    std::vector<AnimationState*> States();

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_clip", m_clip);
        v("m_clips", m_clips);
        v("m_playAutomatically", m_playAutomatically);
        v("m_unscaledTime", m_unscaledTime);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void BuildStates();
    void Apply(AnimationState& s);
    std::vector<std::unique_ptr<AnimationState>> m_states;
};

// The clip name of a resource path: its last part ("UI/Anim/PopupShow" -> "PopupShow").
std::string ClipName(const AnimationClip& clip);

} // namespace Engine
