#pragma once
// MCoroutineMethod<Args...>: a routine over a function that returns an
// enumerator, with up to two arguments. Every Start calls the function anew
// and steps the fresh enumerator, so a finished or stopped method routine
// can be started again (ReStart still does nothing, as for MCoroutiner).
//
//   M::MCoroutineMethod<>::StartCoroutine([] { return IFire(); });
//   M::MCoroutineMethod<int, std::string>::StartCoroutine(ILoad, 3, "Map");
#include "framework/core/MCoroutiner.h"

#include <functional>
#include <tuple>

namespace M {

template <class... Args>
class MCoroutineMethod : public MCoroutiner {
    static_assert(sizeof...(Args) <= 2, "MCoroutineMethod takes at most two arguments");

public:
    using Method = std::function<Engine::Routine(Args...)>;

    explicit MCoroutineMethod(Method method, Args... args)
        : _coroutineMethod(std::move(method)), _args(std::move(args)...) {}

    // A new method routine, started registered.
    static std::shared_ptr<MCoroutineMethod> StartCoroutine(Method method, Args... args) {
        auto r = std::make_shared<MCoroutineMethod>(std::move(method), std::move(args)...);
        r->Start(true);
        return r;
    }

    std::string ToString() const override { return "[MCoroutineMethod]"; }

protected:
    void StartAdditional() override {
        _enumerator.reset();
        if (!_coroutineMethod) return;
        Engine::Routine r = std::apply(_coroutineMethod, _args);
        if (r.Valid()) _enumerator = std::make_shared<Engine::Routine>(std::move(r));
    }
    void StopAdditional() override {
        _enumerator.reset();
        _childCoroutine.reset();
    }

private:
    Method _coroutineMethod;
    std::tuple<Args...> _args;
};

} // namespace M
