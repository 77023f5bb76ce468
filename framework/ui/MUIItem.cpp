/*
 * Moves a UI item through its registered life and plays its show and hide transitions. InitUI
 * hooks StateChangeHandler to uiState, so each later state change runs the matching Complete
 * handler. Show and Hide pass a routine to StartTransition, which replaces the running one; the
 * routine animates, then sets SHOW or HIDE as its last act. Dispose stops the transition, gives
 * the object up and drops the handlers, leaving the item ready for another InitUI if it was
 * pooled.
 */
#include "framework/ui/MUIItem.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "framework/ui/MUIManager.h"
#include "framework/ui/detail/UITweens.h"

namespace M {

using Engine::Routine;

MUIItem::MUIItem() : uiState(this, STATE::NONE) {}
MUIItem::~MUIItem() = default;

Engine::GameObject* MUIItem::go() const { return GetGameObject(); }

Engine::RectTransform* MUIItem::rectTrans() const {
    return GetGameObject() ? dynamic_cast<Engine::RectTransform*>(GetGameObject()->GetTransform()) : nullptr;
}

// An existing group is preferred to a new one. The result is cached in a handle, so the lookup is
// repeated only while that handle is empty.
Engine::CanvasGroup* MUIItem::canvasGroup() {
    if (!_canvasGroup) {
        Engine::CanvasGroup* g = GetComponent<Engine::CanvasGroup>();
        _canvasGroup = g ? g : go()->AddComponent<Engine::CanvasGroup>();
    }
    return _canvasGroup.Get();
}

bool MUIItem::IsRegistered() const {
    STATE s = uiState.current();
    return s == STATE::ADDED || s == STATE::SHOW || s == STATE::HIDE;
}

bool MUIItem::InTransition() const {
    return _transitionCoroutine && _transitionCoroutine->state() == COROUTINE_STATE::PROCESSING;
}

void MUIItem::InitUI(UI_TYPE type, int depth, bool useObjectPool) {
    if (IsRegistered()) return;
    _type = type;
    _depth = depth;
    _useObjectPool = useObjectPool;
    // Hooked up before the state is set, or the change to ADDED would not reach AddComplete.
    // Dispose clears the hook, so a pooled copy registered again has one and not two.
    uiState.addStateChangeHandler([this](UIState& s) { StateChangeHandler(s); });
    uiState.setState(STATE::ADDED);
}

// Picks the handler for the state just entered; an empty handler is skipped, and NONE has none.
void MUIItem::StateChangeHandler(UIState& mState) {
    const Handler* h = nullptr;
    switch (mState.current()) {
    case STATE::ADDED: h = &AddComplete; break;
    case STATE::SHOW: h = &ShowComplete; break;
    case STATE::HIDE: h = &HideComplete; break;
    case STATE::REMOVED: h = &RemoveComplete; break;
    case STATE::NONE: break;
    }
    if (h && *h) {
        Handler run = *h;  // the handler may replace itself
        run();
    }
}

void MUIItem::OnDimClick() {
    if (useDimClick) Close();
}

void MUIItem::Close() {
    if (MUIManager* m = MUIManager::instance()) m->Close(this);
}

MUIItem* MUIItem::SetAnimation(TRANSITION_TYPE animationType) {
    transitionType = animationType;
    return this;
}

MUIItem* MUIItem::SetEase(Engine::Ease ease) {
    transitionEase = ease;
    return this;
}

void MUIItem::Show(Handler complete) {
    if (!IsRegistered()) return;
    StartTransition(ShowAnimationStart(), std::move(complete));
}

void MUIItem::Hide(Handler complete) {
    if (!IsRegistered()) return;
    StartTransition(HideAnimationStart(), std::move(complete));
}

void MUIItem::StopTransition() {
    // Emptying the field first means that anything run by Dispose already sees no transition in
    // progress.
    if (auto running = std::exchange(_transitionCoroutine, nullptr)) running->Dispose();
}

void MUIItem::StartTransition(Routine routine, Handler complete) {
    // Disposing drops the running routine's completion: an interrupted hide
    // never disposes the item. Its tween plays on.
    StopTransition();
    Engine::Ref<MUIItem> self(this);
    auto r = MCoroutiner::CreateCoroutine(std::move(routine), nullptr);
    // The handler is stored inside the routine object, so a strong pointer to that object here
    // would be a cycle that keeps it alive for good.
    std::weak_ptr<MCoroutiner> weak = r;
    r->DoneHandler = [self, weak, complete = std::move(complete)](const std::shared_ptr<IMCoroutine>&) {
        // Forget this routine first, unless the item has started another:
        // `complete` may start a new transition that must be kept.
        if (!self) return;  // the item is gone: nothing left to complete
        // The comparison protects a newer transition: if the field already holds another routine,
        // it is left in place.
        if (self->_transitionCoroutine == weak.lock()) self->_transitionCoroutine.reset();
        if (complete) complete();
    };
    // Stored before Start because a short routine can finish inside that call, as a hide of type
    // NONE does. Storing it afterwards would keep a finished routine, or overwrite a transition
    // that complete had just started.
    _transitionCoroutine = r;
    r->Start(true);
}

// Applies the item's ease and unscaled time to a tween and keeps it for transitionTween(). It is
// returned so that the routine can yield on it and resume when it ends.
std::shared_ptr<Engine::Tween> MUIItem::Transitioned(std::shared_ptr<Engine::Tween> t) {
    t->SetEase(transitionEase).SetUnscaledTime(true);
    _transitionTween = t;
    return t;
}

// The routines keep a handle on the item: an item destroyed while its
// transition waits ends the routine at its next step.
Routine MUIItem::ShowAnimationStart() {
    Engine::Ref<MUIItem> alive(this);
    // Already shown: no animation plays, and ShowComplete does not run again because the state
    // does not change.
    if (uiState.current() == STATE::SHOW) co_return;
    go()->SetActive(true);
    switch (transitionType) {
    case TRANSITION_TYPE::NONE: {
        // Even without an animation SHOW is reached at the end of the frame, not inside the Show
        // call; a hide of type NONE does not wait.
        Engine::WaitForEndOfFrame wait;
        co_yield wait;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::ALPHA: {
        Engine::CanvasGroup* group = canvasGroup();
        // The start alpha is written first so that the fade does not begin from whatever was left
        // behind. With start 0, end 1 and the default 0.5 s linear ease, alpha is 0.5 after 0.25
        // s.
        group->m_alpha = transitionStartValue;
        auto t = Transitioned(detail::FadeGroup(group, transitionEndValue, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::SCALE: {
        // A show grows from zero and does not read transitionStartVector, which for SCALE only the
        // hide uses.
        GetTransform()->SetLocalScale({0, 0, 0});
        auto t = Transitioned(Engine::Tweens::Scale(GetTransform(), transitionEndVector, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::MOVE: {
        // Jumps to the start position first, so the item slides in from there wherever it was
        // before.
        detail::Place(GetTransform(), transitionStartVector);
        auto t = Transitioned(detail::MoveTo(GetTransform(), transitionEndVector, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::ANIMATION: {
        if (Engine::Animation* anim = transitionAnim.Get()) {
            // Play, sample and stop puts every clip on its first frame.
            anim->Play();
            anim->Sample();
            anim->Stop();
            // A hide leaves the speed at -1, so it is set back to 1 before playing forwards.
            for (Engine::AnimationState* s : anim->States()) s->speed = 1;
            // The loop below checks both handles after every yield, since the item or its
            // animation may be destroyed while the clip plays.
            anim->Play();
            while (alive && transitionAnim && transitionAnim->IsPlaying()) co_yield nullptr;
            if (!alive) co_return;
        }
        break;
    }
    }
    // ShowComplete runs inside this call, so it comes before the complete callback given to Show.
    uiState.setState(STATE::SHOW);
}

// Unlike the show, the tween cases set no starting value: they leave from the item's present look
// and end at the start values.
Routine MUIItem::HideAnimationStart() {
    Engine::Ref<MUIItem> alive(this);
    if (uiState.current() == STATE::HIDE) co_return;
    switch (transitionType) {
    case TRANSITION_TYPE::ALPHA: {
        auto t = Transitioned(detail::FadeGroup(canvasGroup(), transitionStartValue, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::SCALE: {
        auto t = Transitioned(Engine::Tweens::Scale(GetTransform(), transitionStartVector, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::MOVE: {
        auto t = Transitioned(detail::MoveTo(GetTransform(), transitionStartVector, transitionDuration));
        co_yield t;
        if (!alive) co_return;
        break;
    }
    case TRANSITION_TYPE::ANIMATION: {
        if (Engine::Animation* anim = transitionAnim.Get()) {
            // Backwards from the end.
            for (Engine::AnimationState* s : anim->States()) {
                // Playing backwards has to begin at the end of the clip, normalised time 1; from
                // time 0 there would be nothing left to play.
                s->SetNormalizedTime(1);
                s->speed = -1;
            }
            anim->Play();
            while (alive && transitionAnim && transitionAnim->IsPlaying()) co_yield nullptr;
            if (!alive) co_return;
        }
        break;
    }
    case TRANSITION_TYPE::NONE: break;
    }
    // Deactivated before the state changes, so HideComplete finds the object already inactive.
    go()->SetActive(false);
    uiState.setState(STATE::HIDE);
}

void MUIItem::Dispose() {
    if (!IsRegistered()) return;
    // A transition still running would carry a disposed item back to SHOW
    // or HIDE, and the pool would hand out a copy that counts as registered.
    StopTransition();
    if (_useObjectPool) MObjectPool::Recycle(go());
    else Engine::Destroy(go());
    // RemoveComplete runs from this change, so the hook and the handlers are cleared only
    // afterwards. Clearing them also keeps a pooled copy from calling back into its previous user.
    uiState.setState(STATE::REMOVED);
    uiState.clearStateChangeHandler();
    AddComplete = nullptr;
    ShowComplete = nullptr;
    HideComplete = nullptr;
    RemoveComplete = nullptr;
}

// Covers an object destroyed without Dispose: its routine is dropped and its completion does not
// run.
void MUIItem::OnDestroy() { StopTransition(); }

} // namespace M
