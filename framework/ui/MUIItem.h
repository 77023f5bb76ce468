#pragma once
// MUIItem: the base of every screen, popup and widget the UI manager opens.
//
// Lifecycle (uiState): NONE at creation; InitUI registers the item (ADDED);
// a show transition ends in SHOW, a hide transition in HIDE; Dispose
// recycles (pooled) or destroys the object and ends in REMOVED, after which
// the item is no longer registered and every handler is dropped. A pooled
// copy comes back from the pool in REMOVED and is registered again by the
// next InitUI.
//
// Show and Hide run their transition as a registered framework routine
// whose first step runs inside the call; a new transition disposes the one
// running, dropping its completion (a hide that would dispose the item and
// is interrupted by a show never disposes it). Tween transitions ignore the
// time scale, so they play while the game is paused.
//
// The transition fields are set on templates. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "framework/core/MState.h"

#include <functional>
#include <memory>

namespace Engine {
class Animation;
class CanvasGroup;
class GameObject;
class RectTransform;
class Tween;
} // namespace Engine

namespace M {

class MCoroutiner;

enum class UI_TYPE : int32_t { NONE = 0, UI = 1, ABSOLUTE_UI = 2, POPUP = 3 };
enum class TRANSITION_TYPE : int32_t { NONE = 0, ALPHA = 1, SCALE = 2, MOVE = 3, ANIMATION = 10 };

class MUIItem : public Engine::Behaviour {
    VW_COMPONENT(MUIItem)
public:
    enum class STATE : int32_t { NONE = 0, ADDED = 1, SHOW = 2, HIDE = 3, REMOVED = 4 };
    using UIState = MState<MUIItem*, STATE>;
    using Handler = std::function<void()>;

    MUIItem();
    ~MUIItem() override;

    UIState uiState;
    TRANSITION_TYPE transitionType = TRANSITION_TYPE::NONE;
    float transitionDuration = 0.5f;
    // MOVE: shown-from and hidden-to position (the anchored position of a
    // rectangle, x and y; the local position of a plain transform);
    // SCALE: hidden-to scale.
    Engine::Vector3 transitionStartVector{0, 0, 0};
    // MOVE: shown-at position (as above); SCALE: shown-at scale.
    Engine::Vector3 transitionEndVector{0, 0, 0};
    float transitionStartValue = 0;  // ALPHA: hidden alpha
    float transitionEndValue = 0;    // ALPHA: shown alpha
    Engine::Ease transitionEase = Engine::Ease::Linear;
    Engine::Ref<Engine::Animation> transitionAnim;
    // A click on the dim closes this item while it is the top popup.
    bool useDimClick = true;
    // Run when the state becomes ADDED, SHOW, HIDE, REMOVED.
    Handler AddComplete, ShowComplete, HideComplete, RemoveComplete;

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("transitionType", transitionType);
        v("transitionDuration", transitionDuration);
        v("transitionStartVector", transitionStartVector);
        v("transitionEndVector", transitionEndVector);
        v("transitionStartValue", transitionStartValue);
        v("transitionEndValue", transitionEndValue);
        v("transitionEase", transitionEase);
        v("transitionAnim", transitionAnim);
        v("useDimClick", useDimClick);
    }

    UI_TYPE type() const { return _type; }
    // Popup: 1-based place in the popup stack; UI: items already in its
    // container when it was added; absolute UI: 0.
    int depth() const { return _depth; }
    bool useObjectPool() const { return _useObjectPool; }
    // The object's canvas group, added on first use when it has none.
    Engine::CanvasGroup* canvasGroup();
    // ADDED, SHOW or HIDE.
    bool IsRegistered() const;
    Engine::GameObject* go() const;
    Engine::RectTransform* rectTrans() const;

    // Registers the item; ignored while it is registered.
    void InitUI(UI_TYPE type, int depth, bool useObjectPool);

    virtual void OnDimClick();
    virtual void StateChangeHandler(UIState& mState);
    // Ignored (and complete not run) while the item is not registered.
    virtual void Show(Handler complete);
    virtual Engine::Routine ShowAnimationStart();
    virtual void Hide(Handler complete);
    virtual Engine::Routine HideAnimationStart();
    // Recycles or destroys the object and ends the lifecycle; ignored while
    // the item is not registered. Leaves the manager's stacks alone.
    virtual void Dispose();

    // MUIManager::Close(this).
    void Close();
    MUIItem* SetAnimation(TRANSITION_TYPE animationType);
    MUIItem* SetEase(Engine::Ease ease);

    // The transition tween and routine (tests, subclasses).
    const std::shared_ptr<Engine::Tween>& transitionTween() const { return _transitionTween; }
    bool InTransition() const;

protected:
    void OnDestroy() override;

    std::shared_ptr<Engine::Tween> _transitionTween;

private:
    void StartTransition(Engine::Routine routine, Handler complete);
    void StopTransition();
    std::shared_ptr<Engine::Tween> Transitioned(std::shared_ptr<Engine::Tween> t);

    UI_TYPE _type = UI_TYPE::NONE;
    int _depth = 0;
    bool _useObjectPool = false;
    std::shared_ptr<MCoroutiner> _transitionCoroutine;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
};

} // namespace M

VW_ENUM_NAMES(M::UI_TYPE, {M::UI_TYPE::NONE, "NONE"}, {M::UI_TYPE::UI, "UI"}, {M::UI_TYPE::ABSOLUTE_UI, "ABSOLUTE_UI"},
              {M::UI_TYPE::POPUP, "POPUP"});
VW_ENUM_NAMES(M::TRANSITION_TYPE, {M::TRANSITION_TYPE::NONE, "NONE"}, {M::TRANSITION_TYPE::ALPHA, "ALPHA"},
              {M::TRANSITION_TYPE::SCALE, "SCALE"}, {M::TRANSITION_TYPE::MOVE, "MOVE"},
              {M::TRANSITION_TYPE::ANIMATION, "ANIMATION"});
VW_ENUM_NAMES(M::MUIItem::STATE, {M::MUIItem::STATE::NONE, "NONE"}, {M::MUIItem::STATE::ADDED, "ADDED"},
              {M::MUIItem::STATE::SHOW, "SHOW"}, {M::MUIItem::STATE::HIDE, "HIDE"},
              {M::MUIItem::STATE::REMOVED, "REMOVED"});
