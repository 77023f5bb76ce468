/*
 * Finds the view-model among the parents on activation and keeps the bag on demand: once
 * DisposeBag() has dropped it, the next Bag() call builds a fresh one.
 */
#include "game/model/ControllerAbstruct.h"

#include "engine/core/GameObject.h"
#include "game/viewmodel/GameViewModel.h"

namespace Kelvo::Model {

void ControllerAbstruct::Awake() { m_viewModel = Engine::Ref<ViewModel::GameViewModel>(GetComponentInParent<ViewModel::GameViewModel>()); }

Engine::CompositeDisposable& ControllerAbstruct::Bag() {
    if (!m_rxdisable) m_rxdisable = std::make_unique<Engine::CompositeDisposable>();
    return *m_rxdisable;
}

void ControllerAbstruct::DisposeBag() {
    if (!m_rxdisable) return;
    m_rxdisable->Dispose();
    m_rxdisable.reset();
}

} // namespace Kelvo::Model
