/*
 * Turns keyframe tracks into values and writes them onto the objects found by path under a root.
 * Callers first fold their running time into the clip with WrapTime and Length, then SampleInto
 * evaluates each track and picks the target by property name. Sampling leaves the clip unchanged
 * and keeps no playback state.
 */
#include "engine/ui/AnimationClip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine {

float AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Vector2 &a = keys[i - 1], &b = keys[i];
        // Stops at the first key at or after t: keys (0, 0) and (0.3, 1) give 0.5 at t = 0.15. Two
        // inner keys at one time make a step, with the earlier value at that very time.
        if (t > b.x) continue;
        float span = b.x - a.x;
        return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
    return keys.back().y;
}

float AnimationClip::Length() const {
    // A set length wins even when keys lie beyond it.
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().x);
    return end;
}

bool AnimationClip::KnownProperty(const std::string& p) {
    static const char* known[] = {"alpha", "scale", "scale.x", "scale.y", "scale.z", "position.x", "position.y", "position.z"};
    for (const char* k : known)
        if (p == k) return true;
    return false;
}

void AnimationClip::SampleInto(GameObject* root, float time) const {
    if (!root) return;
    for (const AnimationTrack& track : tracks) {
        Transform* t = track.path.empty() ? root->GetTransform() : root->GetTransform()->Find(track.path);
        if (!t) continue;
        float v = track.Evaluate(time);
        const std::string& p = track.property;
        if (p == "alpha") {
            if (auto* g = t->GetGameObject()->GetComponent<CanvasGroup>()) g->m_alpha = v;
            else if (auto* gr = t->GetGameObject()->GetComponent<Graphic>()) gr->m_color.a = v;
        } else if (p.starts_with("scale")) {
            Vector3 s = t->LocalScale();
            // The last letter gives the index, so "scale.y" writes s[1] and the other two axes
            // keep their current values.
            if (p == "scale") s = Vector3(v);
            else s[p.back() - 'x'] = v;
            t->SetLocalScale(s);
        } else if (p.starts_with("position.")) {
            int axis = p.back() - 'x';
            auto* rt = dynamic_cast<RectTransform*>(t);
            if (rt && axis < 2) {
                rt->m_anchoredPosition[axis] = v;
            } else {
                Vector3 pos = t->LocalPosition();
                pos[axis] = v;
                t->SetLocalPosition(pos);
            }
        }
    }
}

float WrapTime(float t, float length, WrapMode mode) {
    if (length <= 0) return 0;
    switch (mode) {
    // fmod keeps the sign of t, so reverse play needs the shift: -0.1 in a 0.3 s clip becomes 0.2.
    case WrapMode::Loop: {
        float r = std::fmod(t, length);
        return r < 0 ? r + length : r;
    }
    // One period is there and back: 0.4 in a 0.3 s clip reads 0.2 on the way back.
    case WrapMode::PingPong: {
        float r = std::fmod(std::fabs(t), 2 * length);
        return r > length ? 2 * length - r : r;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
    default:
        return std::clamp(t, 0.0f, length);
    }
}

} // namespace Engine
