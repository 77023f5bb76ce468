#pragma once
// Disposable: a handle that ends one subscription (or any other undoable
// registration). Copies share the same registration; Dispose() runs the
// ending action once, whoever calls it first. Letting a handle go out of
// scope does NOT end anything: a subscription lives until it is disposed,
// its source completes, or its source goes away.
//
// CompositeDisposable: a bag of handles that ends them together. Unlike a
// single handle, a bag disposes its contents when it is destroyed, so a
// bag held by a component ends the component's subscriptions with it.
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class CompositeDisposable;
class Object;

class Disposable {
public:
    // An empty handle: nothing to end; IsDisposed() is true.
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose);

    // Runs the ending action if no copy has run it yet. Safe to call from
    // inside the action's own subscription handler.
    void Dispose();
    bool IsDisposed() const;

    // Puts this handle into the bag (disposed at once when the bag already is).
    Disposable& AddTo(CompositeDisposable& bag);
    // Ends the subscription when the owner (a game object, or a component,
    // and then also its game object) is destroyed, so that handlers that
    // use the owner never run after it is gone. Disposed at once when the
    // owner is null or already destroyed. A component destroyed on its own
    // (its object staying) ends them in the next stream pass. Needs a
    // current Runtime.
    Disposable& AddTo(const Object* owner);

private:
    struct State {
        std::function<void()> action;
        bool disposed = false;
    };
    std::shared_ptr<State> m_state;
};

class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable();
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    // Adding to a disposed bag disposes the handle at once.
    void Add(Disposable d);
    // Ends everything in the bag; the bag stays disposed.
    void Dispose();
    // Ends everything in the bag; the bag stays usable.
    void Clear();
    bool IsDisposed() const { return m_disposed; }
    // Handles held that are not yet disposed.
    int Count() const;

private:
    void DisposeContents();
    std::vector<Disposable> m_items;
    bool m_disposed = false;
};

} // namespace Engine
