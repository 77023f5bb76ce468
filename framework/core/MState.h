#pragma once
// MState: the current value of an enumeration-typed state and the one before
// it, with handlers called when the value really changes.
//
//   M::MState<MStateCommon> s(MStateCommon::READY);          // handlers get the new state
//   M::MState<MUIItem*, MUIItem::STATE> item(this, STATE::NONE);  // handlers get the holder
//
// Writing the value that is already current does nothing. Otherwise prev
// takes the old value and the handlers run in the order they were added; a
// handler may write the state again, and that change runs completely before
// the remaining handlers of the outer one. In the one-parameter form every
// handler of the first list gets the new value, then every handler of the
// with-prev list gets (current, prev) as they stood once the first list had
// run, whatever an earlier one of them changed. Handlers added or removed by a
// handler take effect from the next change. add... returns a token for
// remove...; removing an unknown token does nothing. Main thread only.
#include "engine/core/Enum.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace M {

namespace detail {
// Handlers in order of addition, each with the token that removes it.
template <class Fn>
class HandlerList {
public:
    uint64_t Add(Fn fn) {
        m_items.emplace_back(++m_next, std::move(fn));
        return m_next;
    }
    void Remove(uint64_t token) {
        for (size_t i = m_items.size(); i-- > 0;)
            if (m_items[i].first == token) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i)); return; }
    }
    void Clear() { m_items.clear(); }
    size_t Count() const { return m_items.size(); }
    template <class... A>
    void Call(A&&... args) const {
        if (m_items.empty()) return;
        auto snapshot = m_items;
        for (auto& [token, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<uint64_t, Fn>> m_items;
    uint64_t m_next = 0;
};

template <class T>
std::string EnumText(T v) {
    if constexpr (Engine::NamedEnum<T>) {
        std::string n = Engine::EnumName(v);
        if (!n.empty()) return n;
    }
    return std::to_string(static_cast<int64_t>(v));
}

// The value, its number for the change test, and the one before.
template <class T>
class StateValue {
    static_assert(std::is_enum_v<T>, "MState's state type must be an enumeration");

public:
    T current() const { return _current; }
    T prev() const { return _prev; }
    std::string CurrentToString() const { return EnumText(_current); }

protected:
    StateValue(T initState, T initPrev)
        : _currentValue(static_cast<int64_t>(initState)), _current(initState), _prev(initPrev) {}
    // False (and nothing changes) when the value is already current.
    bool Assign(T state) {
        int64_t value = static_cast<int64_t>(state);
        if (value == _currentValue) return false;
        _prev = _current;
        _currentValue = value;
        _current = state;
        return true;
    }

    int64_t _currentValue;
    T _current;
    T _prev;
};
} // namespace detail

// Two-parameter form (the owner and its state). The one-parameter form is
// the specialisation MState<T> below.
template <class TTarget, class T = void>
class MState : public detail::StateValue<T> {
public:
    using Handler = std::function<void(MState&)>;

    MState(TTarget setTarget, T initState) : detail::StateValue<T>(initState, initState), _target(std::move(setTarget)) {}

    const TTarget& target() const { return _target; }
    using detail::StateValue<T>::current;
    void current(T state) { setState(state); }

    void setState(T state) {
        if (this->Assign(state)) _StateChangeHandler.Call(*this);
    }

    uint64_t addStateChangeHandler(Handler handler) { return _StateChangeHandler.Add(std::move(handler)); }
    void removeStateChangeHandler(uint64_t token) { _StateChangeHandler.Remove(token); }
    void clearStateChangeHandler() { _StateChangeHandler.Clear(); }

private:
    TTarget _target;
    detail::HandlerList<Handler> _StateChangeHandler;
};

template <class T>
class MState<T, void> : public detail::StateValue<T> {
public:
    using Handler = std::function<void(T)>;
    using WithPrevHandler = std::function<void(T current, T prev)>;

    explicit MState(T initState) : detail::StateValue<T>(initState, T{}) {}

    using detail::StateValue<T>::current;
    void current(T state) { setState(state); }

    void setState(T state) {
        if (!this->Assign(state)) return;
        _StateChangeHandler.Call(state);
        // As they stand after the first list (a handler there may have
        // changed them), the same for every handler of the second list even
        // if one of those changes the state again.
        const T current = this->_current, prev = this->_prev;
        _StateChangeWithPrevHandler.Call(current, prev);
    }

    uint64_t addStateChangeHandler(Handler handler) { return _StateChangeHandler.Add(std::move(handler)); }
    void removeStateChangeHandler(uint64_t token) { _StateChangeHandler.Remove(token); }
    uint64_t addStateChangeWithPrevHandler(WithPrevHandler handler) {
        return _StateChangeWithPrevHandler.Add(std::move(handler));
    }
    void removeStateChangeWithPrevHandler(uint64_t token) { _StateChangeWithPrevHandler.Remove(token); }
    void clearStateChangeHandler() {
        _StateChangeHandler.Clear();
        _StateChangeWithPrevHandler.Clear();
    }

private:
    detail::HandlerList<Handler> _StateChangeHandler;
    detail::HandlerList<WithPrevHandler> _StateChangeWithPrevHandler;
};

} // namespace M
