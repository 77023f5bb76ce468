#pragma once
// MCoroutineAnimator: finishes once the current state of an animator layer
// has played to its end (normalised time >= 1). Each check writes
// "now : <normalised time>" to the log. To wait on an animator from an
// enumerator, yield MCoroutineAnimator::StartCoroutine(animator, layer,
// nullptr, false). An animator destroyed while it is waited on counts as
// finished.
#include "framework/core/MCoroutine.h"

#include "engine/ui/Animator.h"

namespace M {

class MCoroutineAnimator : public MCoroutine {
public:
    MCoroutineAnimator(Engine::Animator* animator, int32_t index) : _animator(animator), _index(index) {}

    // Started with Start(isRegist). Without an animator: a warning and nothing.
    static std::shared_ptr<MCoroutineAnimator> StartCoroutine(Engine::Animator* animator, int32_t index,
                                                              MCoroutineHandler completeHandler = nullptr,
                                                              bool isRegist = true);

    bool MoveNext() override;
    std::string ToString() const override { return "[MCoroutineAnimator]"; }

private:
    Engine::Ref<Engine::Animator> _animator;
    int32_t _index;
};

} // namespace M
