#pragma once
// MCoroutineAsync: finishes once an engine load operation reports done.
// A missing operation counts as done, so that nothing waits for it forever.
#include "framework/core/MCoroutine.h"

namespace M {

class MCoroutineAsync : public MCoroutine {
public:
    explicit MCoroutineAsync(std::shared_ptr<Engine::AsyncOperation> asyncOperation)
        : _asyncOperation(std::move(asyncOperation)) {}

    bool MoveNext() override {
        return StepUntil([this] { return !_asyncOperation || _asyncOperation->IsDone(); });
    }
    // Also drops the operation.
    void Dispose() override {
        MCoroutine::Dispose();
        _asyncOperation.reset();
    }
    std::string ToString() const override { return "[MCoroutineAsync]"; }

    const std::shared_ptr<Engine::AsyncOperation>& AsyncOperation() const { return _asyncOperation; }

private:
    std::shared_ptr<Engine::AsyncOperation> _asyncOperation;
};

} // namespace M
