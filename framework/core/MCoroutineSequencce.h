#pragma once
// MCoroutineSequencce: runs a list of routines one after another. Each is
// started unregistered when the sequence reaches it (again, if it already
// finished and is an auto-start kind) and waited for as a child. The list
// can only be changed while the sequence is not running; changes made while
// it runs are ignored.
#include "framework/core/MCoroutiner.h"

#include <vector>

namespace M {

class MCoroutineSequencce : public MCoroutiner {
public:
    MCoroutineSequencce() = default;

    std::shared_ptr<MCoroutineSequencce> AddCoroutine(std::shared_ptr<IMCoroutine> coroutine);
    std::shared_ptr<MCoroutineSequencce> AddCoroutine(const std::vector<std::shared_ptr<IMCoroutine>>& coroutines);
    // First occurrence.
    std::shared_ptr<MCoroutineSequencce> RemoveCoroutine(const std::shared_ptr<IMCoroutine>& coroutine);
    // Raises std::out_of_range for an index outside the list.
    std::shared_ptr<MCoroutineSequencce> RemoveCoroutineAt(size_t index);
    // Every occurrence.
    std::shared_ptr<MCoroutineSequencce> RemoveCoroutineAll(const std::shared_ptr<IMCoroutine>& coroutine);

    const std::shared_ptr<IMCoroutine>& currentCoroutine() const { return _currentCoroutine; }
    const std::vector<std::shared_ptr<IMCoroutine>>& SequencceList() const { return sequencceList; }

    // Also drops the list.
    void Dispose() override;
    std::string ToString() const override { return "[MCoroutineSequencce]"; }

protected:
    void StartAdditional() override;
    void StopAdditional() override;

private:
    Engine::Routine Process();
    bool Editable() const { return _state != COROUTINE_STATE::PROCESSING; }
    std::shared_ptr<MCoroutineSequencce> SelfSequence();

    std::vector<std::shared_ptr<IMCoroutine>> sequencceList;
    std::shared_ptr<IMCoroutine> _currentCoroutine;
};

} // namespace M
