#pragma once
// ControllerAbstruct: the base of the game scene's five controllers. Each
// sits below the game view-model, finds it when first active, and has a
// start and a closing routine that the view-model runs in a fixed order.
//
// m_rxdisable holds the controller's subscriptions: a controller's IInit()
// creates it when absent, its IDispose() disposes it and drops it.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"

#include <memory>

namespace Kelvo::ViewModel { class GameViewModel; }

namespace Kelvo::Model {

class ControllerAbstruct : public Engine::Behaviour {
public:
    virtual Engine::Routine IInit() = 0;
    virtual Engine::Routine IDispose() = 0;

    // The view-model on this object or the nearest parent (null before the
    // controller was first active, or outside a view-model).
    ViewModel::GameViewModel* ViewModel() const { return m_viewModel.Get(); }

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;
    // The bag, made when absent.
    Engine::CompositeDisposable& Bag();
    // Disposes the bag and drops it; nothing when absent.
    void DisposeBag();

    std::unique_ptr<Engine::CompositeDisposable> m_rxdisable;

private:
    Engine::Ref<ViewModel::GameViewModel> m_viewModel;
};

} // namespace Kelvo::Model
