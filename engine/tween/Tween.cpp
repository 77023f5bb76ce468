#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/detail/TweenPass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {
constexpr double kEndSlack = 1e-6;  // float durations summed from float frame deltas
}

Tween::Tween(float duration) : m_duration(std::max(0.0f, duration)) {
    m_createdFrame = Time::FrameCount();
}

Tween& Tween::SetEase(Ease ease) { m_ease = ease; return *this; }
Tween& Tween::SetDelay(float seconds) { m_delay = std::max(0.0f, seconds); return *this; }
Tween& Tween::SetLoops(int loops, LoopType type) {
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
    return *this;
}
Tween& Tween::SetRelative(bool relative) { m_relative = relative; return *this; }
Tween& Tween::SetUnscaledTime(bool unscaled) { m_unscaled = unscaled; return *this; }
Tween& Tween::SetSnapping(bool snapping) { m_snapping = snapping; return *this; }
Tween& Tween::OnComplete(std::function<void()> handler) { m_onComplete = std::move(handler); return *this; }
Tween& Tween::SetTarget(const Object* target) {
    m_target = target ? target->Life() : nullptr;
    m_targetId = target;
    return *this;
}

double Tween::TotalDuration() const {
    if (m_loops < 0) return -1;
    return m_delay + static_cast<double>(m_duration) * m_loops;
}

int Tween::RunCount() const { return m_loops < 0 ? (m_inSequence ? 1 : INT_MAX) : m_loops; }

void Tween::ApplyRun(int loop, double fraction) {
    bool backwards = m_loopType == LoopType::Yoyo && (loop % 2) == 1;
    float t = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    // The ends of a run are exact whatever the curve's rounding, so that a
    // tween lands on its end value (or, running back, its start value).
    ApplyAt(loop, t >= 1.0f ? 1.0f : t <= 0.0f ? 0.0f : EaseValue(m_ease, t));
}

bool Tween::AtEnd(double time) const {
    if (time < m_delay) return false;
    if (m_duration <= 0) return true;
    int runs = RunCount();
    return runs != INT_MAX && time - m_delay + kEndSlack >= static_cast<double>(m_duration) * runs;
}

bool Tween::Seek(double time) {
    if (time < m_delay) {
        if (m_started) ApplyRun(0, 0.0);  // a yoyo sequence running back over it
        return false;
    }
    if (!m_started) {
        m_started = true;
        Startup();
    }
    double local = time - m_delay;
    int runs = RunCount();
    if (AtEnd(time)) {
        ApplyRun(runs == INT_MAX ? 0 : runs - 1, 1.0);
        return true;
    }
    double runsDone = std::floor(local / m_duration);
    int loop = static_cast<int>(std::min(runsDone, static_cast<double>(INT_MAX - 1)));
    ApplyRun(loop, (local - runsDone * m_duration) / m_duration);
    return false;
}

void Tween::Advance(double dt) {
    if (m_finished) return;
    if (TargetGone()) {
        Finish(false);
        return;
    }
    m_advancedFrame = Time::FrameCount();
    m_time += dt;
    if (Seek(m_time)) Finish(true);
}

bool Tween::EndsThisFrame() const {
    if (m_finished || m_inSequence || m_loops < 0 || Time::InFixedStep()) return false;
    int frame = Time::FrameCount();
    if (m_createdFrame == frame || m_advancedFrame == frame) return false;
    if (TargetGone()) return true;
    return AtEnd(m_time + (m_unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime()));
}

void Tween::Finish(bool completed) {
    if (m_finished) return;
    m_finished = true;
    m_completed = completed;
    Finished(completed);
    if (!completed) return;
    auto handler = std::move(m_onComplete);
    RunHandler(handler);
}

void Tween::RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a tween's completion handler: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a tween's completion handler");
    }
}

// Addresses as numbers: a hint may name memory past an object, or an object
// already gone (a prefetch never faults).
void Tween::PrefetchObject(const void* object, int lines) {
    const auto at = reinterpret_cast<uintptr_t>(object);
    for (int i = 0; i < lines; ++i) __builtin_prefetch(reinterpret_cast<const void*>(at + 64u * i));
}

void Tween::Prefetch(int stage) const {
    if (stage != 1) return;
    __builtin_prefetch(m_target.get());
    // A transform's pose lies past the object's name and bookkeeping.
    if (m_targetId) PrefetchObject(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(m_targetId) + 64u), 2);
}

void Tween::Kill(bool complete) {
    if (m_finished) return;
    if (complete && !TargetGone()) {
        if (m_loops < 0 && !m_inSequence) {
            Finish(false);  // an endless tween has no end value to jump to
            return;
        }
        double end = m_delay + static_cast<double>(m_duration) * RunCount();
        m_time = std::max(m_time, end);
        Seek(end);
        Finish(true);
        return;
    }
    Finish(false);
}

// ------------------------------------------------------------------ the pass

TweenPass& TweenPass::Current() { return Runtime::Current().System<TweenPass>(); }

void TweenPass::Tweens() {
    int frame = Time::FrameCount();
    double scaled = Time::DeltaTime();
    double unscaled = Time::UnscaledDeltaTime();
    size_t n = m_tweens.size();  // tweens made during the pass start next frame
    // Tweens this pass will step, `ahead` places on.
    auto upcoming = [&](size_t i, size_t ahead) -> const Tween* {
        if (i + ahead >= n) return nullptr;
        const Tween* t = m_tweens[i + ahead].get();
        return t->m_finished || t->m_inSequence || t->m_createdFrame == frame ? nullptr : t;
    };
    constexpr size_t kAhead = 8;  // places between the first load of a tween and its step
    for (size_t i = 0; i < kAhead && i < n; ++i) Tween::PrefetchObject(m_tweens[i].get());
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) Tween::PrefetchObject(m_tweens[i + kAhead].get());
        if (const Tween* t = upcoming(i, 6)) t->Prefetch(1);
        if (const Tween* t = upcoming(i, 4)) t->Prefetch(2);
        if (const Tween* t = upcoming(i, 2)) t->Prefetch(3);
        // The vector may grow during the pass, but nothing leaves it before
        // the end, so the tween itself stays alive.
        Tween* t = m_tweens[i].get();
        if (t->m_finished || t->m_inSequence || t->m_createdFrame == frame) continue;
        t->Advance(t->m_unscaled ? unscaled : scaled);
    }
    std::erase_if(m_tweens, [](const auto& t) { return t->m_finished || t->m_inSequence; });
}

int TweenPass::PlayingCount() const {
    int n = 0;
    for (auto& t : m_tweens)
        if (!t->m_finished && !t->m_inSequence) ++n;
    return n;
}

void TweenPass::KillAll(bool complete) {
    auto all = m_tweens;
    for (auto& t : all)
        if (!t->m_inSequence) t->Kill(complete);
}

int TweenPass::KillTweensOf(const void* target, bool complete) {
    int n = 0;
    auto all = m_tweens;
    for (auto& t : all)
        if (!t->m_inSequence && !t->m_finished && target && t->m_targetId == target) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

int TweenPass::KillTweensOf(std::vector<const void*> targets, bool complete) {
    std::sort(targets.begin(), targets.end());
    int n = 0;
    // Handlers run by a kill may make tweens: those are left alone, and the
    // list may move, so each tween is held while it is killed.
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        const Tween* t = m_tweens[i].get();
        if (t->m_inSequence || t->m_finished || !t->m_targetId ||
            !std::binary_search(targets.begin(), targets.end(), t->m_targetId))
            continue;
        std::shared_ptr<Tween> held = m_tweens[i];
        held->Kill(complete);
        ++n;
    }
    return n;
}

} // namespace Engine
