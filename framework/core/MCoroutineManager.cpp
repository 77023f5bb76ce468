#include "framework/core/MCoroutineManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace M {

namespace {
// The scheduler's lists, one set per Runtime.
struct CoroutineLists : Engine::Subsystem {
    std::vector<std::shared_ptr<MCoroutine>> _readyCoroutinerList;
    std::vector<std::shared_ptr<MCoroutine>> _coroutinerList;
    std::vector<std::shared_ptr<MCoroutine>> _removeCoroutinerList;
    COROUTINE_STATE _state = COROUTINE_STATE::NONE;
    Engine::Ref<MCoroutineManager> manager;
    uint64_t passes = 0;
};

CoroutineLists& Lists() { return Engine::Runtime::Current().System<CoroutineLists>(); }
} // namespace

void MCoroutineManager::AddCoroutiner(std::shared_ptr<MCoroutine> coroutiner) {
    CoroutineLists& lists = Lists();
    if (lists._state == COROUTINE_STATE::NONE) {
        MCoroutineManager* manager = instance();
        lists.manager = manager;
        manager->Init();
        lists._state = COROUTINE_STATE::PROCESSING;
    }
    if (coroutiner) lists._readyCoroutinerList.push_back(std::move(coroutiner));
}

void MCoroutineManager::RemoveCoroutine(std::shared_ptr<MCoroutine> coroutiner) {
    if (coroutiner) Lists()._removeCoroutinerList.push_back(std::move(coroutiner));
}

COROUTINE_STATE MCoroutineManager::state() { return Lists()._state; }

int32_t MCoroutineManager::TotalCount() { return static_cast<int32_t>(Lists()._coroutinerList.size()); }

MCoroutineManager* MCoroutineManager::Existing() {
    auto* rt = Engine::Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    if (auto* lists = rt->FindSystem<CoroutineLists>())
        if (MCoroutineManager* m = lists->manager.Get()) return m;
    return Engine::FindObjectOfType<MCoroutineManager>();
}

void MCoroutineManager::UpdateCoroutinesOnce() {
    CoroutineLists& lists = Lists();
    if (!lists._readyCoroutinerList.empty()) {
        lists._coroutinerList.insert(lists._coroutinerList.end(), lists._readyCoroutinerList.begin(),
                                     lists._readyCoroutinerList.end());
        lists._readyCoroutinerList.clear();
    }
    auto& list = lists._coroutinerList;
    const uint64_t pass = ++lists.passes;
    for (size_t i = 0; i < list.size(); ++i) {
        MCoroutine* c = list[i].get();
        if (c->state() == COROUTINE_STATE::PROCESSING) {
            // A routine listed twice (stopped and started again before it
            // left) is still stepped once per pass.
            if (c->_lastPass == pass) continue;
            c->_lastPass = pass;
            c->MoveNext();
        } else {
            lists._removeCoroutinerList.push_back(list[i]);
        }
    }
    if (!lists._removeCoroutinerList.empty()) {
        // Taken out in one sweep: each entry removes the first listed
        // occurrence of its routine, as one erase per entry would.
        std::vector<std::shared_ptr<MCoroutine>> remove = std::move(lists._removeCoroutinerList);
        lists._removeCoroutinerList.clear();
        std::unordered_map<const MCoroutine*, int> pending;
        for (auto& r : remove) ++pending[r.get()];
        std::erase_if(list, [&](const std::shared_ptr<MCoroutine>& c) {
            auto it = pending.find(c.get());
            if (it == pending.end() || it->second == 0) return false;
            --it->second;
            return true;
        });
        // A routine no longer listed anywhere is no longer registered, so a
        // parent that starts it again (unregistered) steps it itself instead
        // of leaving it to a manager that has let it go.
        for (auto* l : {&list, &lists._readyCoroutinerList})
            for (auto& c : *l) pending.erase(c.get());
        for (auto& r : remove)
            if (pending.count(r.get())) r->_isRegisted = false;
    }
}

void MCoroutineManager::GuardedPass() {
    try {
        UpdateCoroutinesOnce();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[MCoroutineManager] ") + e.what());
    } catch (...) {
        Engine::Log::Error("[MCoroutineManager] a routine raised an unknown error");
    }
}

Engine::Routine MCoroutineManager::Pass() {
    // Passes run only in the frame's routine phase, never inside the call
    // that happened to make the manager.
    co_yield nullptr;
    for (;;) {
        GuardedPass();
        co_yield nullptr;
    }
}

void MCoroutineManager::Awake() {
    Lists().manager = this;
    StartCoroutine(Pass());
}

void MCoroutineManager::OnDestroy() {
    // Without its object the pass has stopped: the next registration makes a
    // new manager, which goes on with the same lists.
    if (auto* rt = Engine::Runtime::CurrentOrNull())
        if (auto* lists = rt->FindSystem<CoroutineLists>())
            if (lists->manager.Identity() == this) {
                lists->_state = COROUTINE_STATE::NONE;
                lists->manager.Reset();
            }
}

} // namespace M
