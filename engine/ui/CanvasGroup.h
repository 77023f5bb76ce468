#pragma once
// CanvasGroup: settings for a whole subtree. Alphas multiply down the tree;
// a group that does not block raycasts makes its subtree transparent to
// pointers; a group that is not interactable disables the selectables
// below it. A group with m_ignoreParentGroups stops the walk upwards.
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Behaviour {
    VW_COMPONENT(CanvasGroup)
public:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;

    // The combined settings of the enabled groups on the object and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool BlocksRaycasts(const GameObject* go);
    static bool Interactable(const GameObject* go);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_alpha", m_alpha);
        v("m_interactable", m_interactable);
        v("m_blocksRaycasts", m_blocksRaycasts);
        v("m_ignoreParentGroups", m_ignoreParentGroups);
    }
};

} // namespace Engine
