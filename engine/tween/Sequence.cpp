/*
 * Plays tweens and callbacks against one time axis in seconds. The building calls add items with a
 * start time and stretch m_duration; once the pass steps the sequence, the base class calls
 * ApplyAt, which turns progress back into seconds, and Run gives each item its own local time.
 * Items are driven by Seek alone, so Pass runs their handlers and Finished sets their end flags.
 * Items are visited in the order they were added, not by start time.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

// Only with a linear ease is progress times m_duration plain seconds; another curve would warp the
// time of every item.
Sequence::Sequence() : Tween(0.0f) { m_ease = Ease::Linear; }

bool Sequence::Accepts(const std::shared_ptr<Tween>& t) {
    if (m_started || m_finished) {
        Log::Error("Tween sequence: cannot add to a sequence that has started");
        return false;
    }
    if (!t || t.get() == this) return false;
    if (t->m_inSequence || t->m_started || t->m_finished) {
        Log::Error("Tween sequence: a tween that has started or is in a sequence cannot be added");
        return false;
    }
    return true;
}

void Sequence::Place(double start, std::shared_ptr<Tween> t) {
    // Set before RunCount is asked below: an endless tween then counts as one run instead of
    // INT_MAX.
    t->m_inSequence = true;
    // A delay of 0.5 s and three runs of 2 s take 6.5 s; started at 1, they push the end of the
    // sequence to at least 7.5.
    const double length = t->m_delay + static_cast<double>(t->m_duration) * t->RunCount();
    Item item;
    item.start = start;
    item.tween = std::move(t);
    m_duration = static_cast<float>(std::max<double>(m_duration, item.start + length));
    // Insert moves this too, so a Join after an Insert starts with the inserted tween. Intervals
    // and callbacks leave it alone.
    m_lastStart = start;
    m_items.push_back(std::move(item));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> t) {
    if (Accepts(t)) Place(m_duration, std::move(t));
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> t) {
    if (Accepts(t)) Place(m_lastStart, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(float at, std::shared_ptr<Tween> t) {
    if (Accepts(t)) Place(std::max(0.0f, at), std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (m_started || m_finished) {
        Log::Error("Tween sequence: cannot add to a sequence that has started");
        return *this;
    }
    m_duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    if (m_started || m_finished) {
        Log::Error("Tween sequence: cannot add to a sequence that has started");
        return *this;
    }
    Item item;
    item.start = m_duration;
    item.callback = static_cast<int32_t>(m_callbacks.size());
    m_callbacks.push_back(std::move(f));
    m_items.push_back(std::move(item));
    return *this;
}

void Sequence::Pass(Item& item) {
    // Marked before the handler runs: a handler that kills the sequence with complete = true
    // enters Run again, and would otherwise be called a second time.
    item.passed = true;
    RunHandler(item.callback >= 0 ? m_callbacks[static_cast<size_t>(item.callback)] : item.tween->m_onComplete);
}

void Sequence::Run(double time) {
    // Index loop: a handler may not add items (refused), but may kill us.
    for (size_t i = 0; i < m_items.size() && !m_finished; ++i) {
        Item& item = m_items[i];
        double local = time - item.start;
        if (item.callback >= 0) {
            if (!item.passed && local >= 0) Pass(item);
            continue;
        }
        // A part whose object is gone, or that was killed on its own, stays
        // where it is; the rest plays on.
        if (item.tween->TargetGone() || item.tween->m_finished) continue;
        // An item past its end is applied again on each step, so when two started items write the
        // same property, the later one in the list wins.
        bool atEnd = item.tween->Seek(local);
        if (atEnd && !item.passed) Pass(item);
    }
}

void Sequence::ApplyAt(int loop, float progress) {
    if (loop != m_loop) {
        // Finish what the previous run had not reached, then start afresh.
        if (loop > m_loop && !(m_loopType == LoopType::Yoyo && m_loop % 2 == 1)) Run(m_duration);
        // Lets each handler run once more in the new run, which is why Pass calls handlers without
        // moving them out.
        for (auto& item : m_items) item.passed = false;
        m_loop = loop;
    }
    Run(static_cast<double>(progress) * m_duration);
}

void Sequence::Prefetch(int stage) const {
    // 1: the item list; 2: the items' tweens; 3: what those point to.
    if (stage == 1) {
        // Rounded up to whole 64-byte lines: 96 bytes of items give (96 + 63) / 64 = 2.
        PrefetchObject(m_items.data(), static_cast<int>((m_items.size() * sizeof(Item) + 63) / 64));
        return;
    }
    for (const Item& item : m_items) {
        if (!item.tween) continue;
        if (stage == 2) PrefetchObject(item.tween.get());
        else item.tween->Prefetch(stage - 2);
    }
}

void Sequence::Finished(bool completed) {
    for (auto& item : m_items) {
        if (!item.tween) continue;
        // Set directly, as Finish(true) would run the completion handlers again.
        item.tween->m_finished = true;
        item.tween->m_completed = completed;
    }
}

} // namespace Engine
