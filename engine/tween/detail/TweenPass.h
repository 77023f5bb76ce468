#pragma once
// The tween pass of one Runtime: owns the playing tweens and advances them
// once per frame, in the order they were made. Internal to engine/tween.
#include "engine/core/Runtime.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Engine {

class Tween;

class TweenPass : public Subsystem {
public:
    static TweenPass& Current();

    void Add(std::shared_ptr<Tween> t) { m_tweens.push_back(std::move(t)); }
    void Tweens() override;

    // Playing tweens (a sequence counts once).
    int PlayingCount() const;
    void KillAll(bool complete);
    int KillTweensOf(const void* target, bool complete);
    int KillTweensOf(std::vector<const void*> targets, bool complete);

    // Random numbers for shakes; seedable so runs repeat exactly.
    std::mt19937& Random() { return m_random; }

private:
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::mt19937 m_random{0x5eedu};
};

} // namespace Engine
