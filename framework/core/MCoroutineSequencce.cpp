/*
 * Plays a list of routines in order through one generator. Starting the sequence makes a new
 * Process enumerator, which the inherited MoveNext steps; every routine it yields becomes the
 * child that must end before the next index is reached. The editing methods return the sequence
 * itself so that calls can be chained.
 */
#include "framework/core/MCoroutineSequencce.h"

#include <algorithm>
#include <stdexcept>

namespace M {

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::SelfSequence() {
    return std::static_pointer_cast<MCoroutineSequencce>(Self());
}

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::AddCoroutine(std::shared_ptr<IMCoroutine> coroutine) {
    if (Editable()) sequencceList.push_back(std::move(coroutine));
    return SelfSequence();
}

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::AddCoroutine(
    const std::vector<std::shared_ptr<IMCoroutine>>& coroutines) {
    if (Editable()) sequencceList.insert(sequencceList.end(), coroutines.begin(), coroutines.end());
    return SelfSequence();
}

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::RemoveCoroutine(const std::shared_ptr<IMCoroutine>& c) {
    if (Editable()) {
        auto it = std::find(sequencceList.begin(), sequencceList.end(), c);
        if (it != sequencceList.end()) sequencceList.erase(it);
    }
    return SelfSequence();
}

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::RemoveCoroutineAt(size_t index) {
    if (Editable()) {
        // The index is checked only while the list may be edited; during a run even a bad index is
        // ignored without an error.
        if (index >= sequencceList.size())
            throw std::out_of_range("[MCoroutineSequencce] RemoveCoroutineAt: index " + std::to_string(index) +
                                    " is outside a list of " + std::to_string(sequencceList.size()));
        sequencceList.erase(sequencceList.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return SelfSequence();
}

std::shared_ptr<MCoroutineSequencce> MCoroutineSequencce::RemoveCoroutineAll(const std::shared_ptr<IMCoroutine>& c) {
    if (Editable()) std::erase(sequencceList, c);
    return SelfSequence();
}

// A fresh enumerator begins at index 0 again, so the sequence can be started more than once.
void MCoroutineSequencce::StartAdditional() { _enumerator = std::make_shared<Engine::Routine>(Process()); }

void MCoroutineSequencce::StopAdditional() {
    // MCoroutiner::Stop has already disposed an adopted child; this also reaches a routine that
    // Process started but has not yet yielded.
    if (auto current = std::exchange(_currentCoroutine, nullptr)) current->Stop();
    _enumerator.reset();
}

void MCoroutineSequencce::Dispose() {
    MCoroutiner::Dispose();
    sequencceList.clear();
}

Engine::Routine MCoroutineSequencce::Process() {
    // By index: a handler run from inside a Start below may dispose the
    // sequence and so empty the list.
    for (size_t i = 0; i < sequencceList.size(); ++i) {
        // The local copy keeps the routine alive if its Start leads to the list being cleared.
        std::shared_ptr<IMCoroutine> c = sequencceList[i];
        _currentCoroutine = c;
        if (!c) continue;
        COROUTINE_STATE s = c->state();
        if (s == COROUTINE_STATE::NONE) c->Start(false);
        else if ((s == COROUTINE_STATE::DONE || s == COROUTINE_STATE::STOP) && c->IsAutoStart()) c->Start(false);
        // Yielded as the base type, which AdoptYield casts back to a framework routine. One that
        // has already ended is simply forgotten, and the list moves on at the next step.
        std::shared_ptr<Engine::Yieldable> wait = c;
        co_yield wait;
    }
}

} // namespace M
