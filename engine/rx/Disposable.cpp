#include "engine/rx/Disposable.h"

#include "engine/rx/detail/RxLoop.h"

#include <utility>

namespace Engine {

Disposable::Disposable(std::function<void()> onDispose)
    : m_state(std::make_shared<State>()) {
    m_state->action = std::move(onDispose);
}

void Disposable::Dispose() {
    if (!m_state || m_state->disposed) return;
    m_state->disposed = true;
    // Moved out first: the action may release the last owner of whatever
    // is calling us, and it must not run twice if it disposes itself.
    auto action = std::exchange(m_state->action, nullptr);
    if (action) action();
}

bool Disposable::IsDisposed() const { return !m_state || m_state->disposed; }

Disposable& Disposable::AddTo(CompositeDisposable& bag) {
    bag.Add(*this);
    return *this;
}

Disposable& Disposable::AddTo(const Object* owner) {
    detail::RxLoop::Current().Tie(owner, *this);
    return *this;
}

CompositeDisposable::~CompositeDisposable() { DisposeContents(); }

void CompositeDisposable::Add(Disposable d) {
    if (m_disposed) {
        d.Dispose();
        return;
    }
    if (d.IsDisposed()) return;
    // Long-lived bags collect handles whose subscriptions ended on their
    // own; drop those now and then so the bag does not grow without bound.
    if (m_items.size() >= 64 && (m_items.size() & (m_items.size() - 1)) == 0)
        std::erase_if(m_items, [](const Disposable& x) { return x.IsDisposed(); });
    m_items.push_back(std::move(d));
}

void CompositeDisposable::DisposeContents() {
    // Handlers run by a disposal may add to or dispose this bag again.
    while (!m_items.empty()) {
        auto items = std::move(m_items);
        m_items.clear();
        for (auto& d : items) d.Dispose();
    }
}

void CompositeDisposable::Dispose() {
    m_disposed = true;
    DisposeContents();
}

void CompositeDisposable::Clear() { DisposeContents(); }

int CompositeDisposable::Count() const {
    int n = 0;
    for (auto& d : m_items)
        if (!d.IsDisposed()) ++n;
    return n;
}

} // namespace Engine
