#pragma once
// Sequence: tweens and callbacks laid out on one timeline, played as one
// tween (it can loop, be killed, be yielded, have a completion handler).
//
//   Append(t)           t starts when everything added so far has ended
//   Join(t)             t starts together with the last appended or joined
//   Insert(at, t)       t starts `at` seconds into the sequence
//   AppendInterval(s)   a gap of s seconds
//   AppendCallback(f)   f runs when the timeline reaches that point
//
// A tween put into a sequence belongs to it: it no longer plays on its own,
// its delay shifts it within the sequence, its own time setting is ignored
// and an endless one counts as one run. Its completion handler runs when
// the sequence passes its end. Build a sequence before it starts (the next
// tween pass); additions after that are refused with a log line.
// Killing a sequence stops everything in it.
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Sequence : public Tween {
public:
    Sequence();

    Sequence& Append(std::shared_ptr<Tween> t);
    Sequence& Join(std::shared_ptr<Tween> t);
    Sequence& Insert(float at, std::shared_ptr<Tween> t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);

protected:
    void ApplyAt(int loop, float progress) override;
    void Finished(bool completed) override;
    void Prefetch(int stage) const override;

private:
    // Small, so that a frame's walk over the items reads few cache lines;
    // the callbacks, run once per loop, lie apart.
    struct Item {
        double start = 0;
        std::shared_ptr<Tween> tween;  // none for a callback
        int32_t callback = -1;         // its index in m_callbacks
        bool passed = false;           // its end has been reached in this run
    };
    bool Accepts(const std::shared_ptr<Tween>& t);
    void Place(double start, std::shared_ptr<Tween> t);
    void Run(double time);
    void Pass(Item& item);

    std::vector<Item> m_items;
    std::vector<std::function<void()>> m_callbacks;
    double m_lastStart = 0;
    int m_loop = 0;
};

} // namespace Engine
