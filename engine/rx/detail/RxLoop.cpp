#include "engine/rx/detail/RxLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <variant>

namespace Engine::detail {

// A routine driven by a stream. Streams have no owning behaviour, so they
// cannot use the engine's runner (which stops routines with their owner);
// this keeps its wait rules: a nested routine runs at once, its parent
// resumes on the pass after it ends; seconds are scaled game time.
struct RxLoop::Task {
    std::vector<std::shared_ptr<Routine>> stack;
    enum class Wait { Next, Seconds, EndOfFrame, Object } wait = Wait::Next;
    double until = 0;
    std::shared_ptr<Yieldable> object;
    std::function<void(std::exception_ptr)> onEnd;
    bool cancelled = false;
    bool ended = false;
};

RxLoop& RxLoop::Current() { return Runtime::Current().System<RxLoop>(); }

Disposable RxLoop::CancelHandle(const std::shared_ptr<Entry>& e) {
    std::weak_ptr<Entry> w = e;
    return Disposable([w] {
        if (auto s = w.lock()) s->cancelled = true;
    });
}

Disposable RxLoop::EveryFrame(std::function<void()> fn, std::function<void()> sample) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->sample = std::move(sample);
    m_frame.push_back(e);
    return CancelHandle(e);
}

Disposable RxLoop::After(double seconds, std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    m_timers.push_back({Time::GetTimeAsDouble() + std::max(0.0, seconds), m_timerSeq++, e});
    return CancelHandle(e);
}

Disposable RxLoop::Run(Routine routine, std::function<void(std::exception_ptr)> onEnd) {
    auto t = std::make_shared<Task>();
    t->onEnd = std::move(onEnd);
    if (!routine.Valid()) {
        Finish(*t, nullptr);
        return Disposable();
    }
    t->stack.push_back(std::make_shared<Routine>(std::move(routine)));
    std::weak_ptr<Task> w = t;
    Disposable handle([w] {
        if (auto s = w.lock()) s->cancelled = true;
    });
    m_tasks.push_back(t);
    if (!Step(*t)) t->ended = true;
    return handle;
}

void RxLoop::Finish(Task& t, std::exception_ptr e) {
    t.ended = true;
    if (t.cancelled) return;
    auto onEnd = std::move(t.onEnd);
    if (onEnd) onEnd(e);
}

bool RxLoop::Step(Task& t) {
    while (!t.stack.empty()) {
        if (t.cancelled) return false;
        std::shared_ptr<Routine> top = t.stack.back();
        bool more;
        try {
            more = top->MoveNext();
        } catch (...) {
            Finish(t, std::current_exception());
            return false;
        }
        if (t.cancelled) return false;
        if (!more) {
            t.stack.pop_back();
            if (t.stack.empty()) break;
            t.wait = Task::Wait::Next;
            return true;
        }
        RoutineYield y = top->TakeCurrent();
        if (auto* r = std::get_if<std::shared_ptr<Routine>>(&y)) {
            if (*r && (*r)->Valid()) { t.stack.push_back(*r); continue; }
            t.wait = Task::Wait::Next;
        } else if (auto* s = std::get_if<WaitForSeconds>(&y)) {
            t.wait = Task::Wait::Seconds;
            t.until = Time::GetTimeAsDouble() + s->seconds;
        } else if (std::holds_alternative<WaitForEndOfFrame>(y)) {
            t.wait = Task::Wait::EndOfFrame;
        } else if (auto* o = std::get_if<std::shared_ptr<Yieldable>>(&y)) {
            t.wait = Task::Wait::Object;
            t.object = *o;
        } else {
            t.wait = Task::Wait::Next;
        }
        return true;
    }
    Finish(t, nullptr);
    return false;
}

void RxLoop::StepRoutines(bool endOfFrame) {
    size_t n = m_tasks.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Task> t = m_tasks[i];
        if (t->cancelled || t->ended) continue;
        bool ready = false;
        switch (t->wait) {
        case Task::Wait::Next: ready = !endOfFrame; break;
        case Task::Wait::Seconds: ready = !endOfFrame && Time::TimeReached(t->until); break;
        case Task::Wait::EndOfFrame: ready = endOfFrame; break;
        case Task::Wait::Object: ready = !endOfFrame && (!t->object || !t->object->KeepWaiting()); break;
        }
        if (!ready) continue;
        t->object.reset();
        if (!Step(*t)) t->ended = true;
    }
    std::erase_if(m_tasks, [](const auto& t) { return t->cancelled || t->ended; });
}

void RxLoop::AfterRoutines() {
    if (m_componentTies > 0) SweepComponentTies();
    StepRoutines(false);

    // Timers due now, earliest first; timers they add fire on a later pass.
    std::vector<Timer> due;
    std::erase_if(m_timers, [&](Timer& t) {
        if (t.entry->cancelled) return true;
        if (!Time::TimeReached(t.due)) return false;
        due.push_back(std::move(t));
        return true;
    });
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& t : due) {
        if (t.entry->cancelled) continue;
        t.entry->cancelled = true;
        try {
            t.entry->fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a stream timer: ") + e.what());
        } catch (...) {
            Log::Error("Exception in a stream timer");
        }
    }

    // Every check reads before any delivers, so that a handler's change is
    // seen by all the other checks alike, in the next pass, whatever the
    // order they subscribed in.
    size_t n = m_frame.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = m_frame[i].get();
        if (e->cancelled || !e->sample) continue;
        try {
            e->sample();
        } catch (...) {
            e->cancelled = true;
            Log::Error("Exception while an every-frame stream read its value; it is stopped");
        }
    }
    for (size_t i = 0; i < n; ++i) {
        // Entries leave the list only after the pass, so e stays alive even
        // if the list grows meanwhile.
        Entry* e = m_frame[i].get();
        if (e->cancelled) continue;
        try {
            e->fn();
        } catch (const std::exception& ex) {
            // A handler that throws every frame would flood the log; it ends.
            e->cancelled = true;
            Log::Error(std::string("Exception in an every-frame stream; it is stopped: ") + ex.what());
        } catch (...) {
            e->cancelled = true;
            Log::Error("Exception in an every-frame stream; it is stopped");
        }
    }
    std::erase_if(m_frame, [](const auto& e) { return e->cancelled; });
}

void RxLoop::EndOfFrame() { StepRoutines(true); }

void RxLoop::Tie(const Object* owner, Disposable d) {
    if (d.IsDisposed()) return;
    const GameObject* go = dynamic_cast<const GameObject*>(owner);
    const auto* c = go ? nullptr : dynamic_cast<const Component*>(owner);
    if (c) go = c->GetGameObject();
    if (!owner || !owner->Alive() || !go || !go->Alive()) {
        d.Dispose();
        return;
    }
    auto& list = m_tied[go];
    // Subscriptions that ended on their own need not wait for the owner.
    if (list.size() >= 16 && (list.size() & (list.size() - 1)) == 0)
        std::erase_if(list, [this](Tied& t) {
            if (!t.handle.IsDisposed()) return false;
            if (t.owner) --m_componentTies;
            return true;
        });
    if (c) ++m_componentTies;
    list.push_back({c ? c->Life() : nullptr, std::move(d)});
}

void RxLoop::ObjectDestroyed(GameObject* go) {
    auto it = m_tied.find(go);
    if (it == m_tied.end()) return;
    std::vector<Tied> list = std::move(it->second);
    m_tied.erase(it);
    for (auto& t : list) {
        if (t.owner) --m_componentTies;
        t.handle.Dispose();
    }
}

void RxLoop::SweepComponentTies() {
    // A component can be destroyed while its object lives on.
    std::vector<Disposable> ended;
    for (auto& [go, list] : m_tied)
        std::erase_if(list, [&](Tied& t) {
            if (!t.owner || t.owner->alive) return false;
            --m_componentTies;
            ended.push_back(std::move(t.handle));
            return true;
        });
    for (auto& d : ended) d.Dispose();
}

} // namespace Engine::detail
