#pragma once
// MCoroutineTween: finishes once its tween is no longer playing (ended or
// killed). A missing tween counts as finished. Tweens advance after the
// routines, so the routine also counts the tween finished in the pass of the
// frame whose tween pass ends it (Tween::EndsThisFrame): a parent yielding a
// tween resumes on the next frame's pass, with the end value already set.
#include "framework/core/MCoroutine.h"

#include "engine/tween/Tween.h"

namespace M {

class MCoroutineTween : public MCoroutine {
public:
    explicit MCoroutineTween(std::shared_ptr<Engine::Tween> tweener) : _tweener(std::move(tweener)) {}

    bool MoveNext() override {
        return StepUntil([this] { return !_tweener || !_tweener->IsPlaying() || _tweener->EndsThisFrame(); });
    }
    void Dispose() override {
        MCoroutine::Dispose();
        _tweener.reset();
    }
    std::string ToString() const override;

    const std::shared_ptr<Engine::Tween>& Tweener() const { return _tweener; }

private:
    std::shared_ptr<Engine::Tween> _tweener;
};

} // namespace M
