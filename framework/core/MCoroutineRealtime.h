#pragma once
// MCoroutineRealtime: finishes once the wall clock passes the start time plus
// the delay, whatever the time scale. Ticks are 100 ns. Auto-start.
#include "framework/core/MCoroutine.h"

namespace M {

class MCoroutineRealtime : public MCoroutine {
public:
    explicit MCoroutineRealtime(float time) : _delayTime(time) {}

    bool IsAutoStart() const override { return true; }
    bool MoveNext() override;
    std::string ToString() const override { return "[MCoroutineRealtime]"; }

    // The wall clock now, in ticks of 100 ns.
    static int64_t NowTicks();

protected:
    void StartAdditional() override;

private:
    float _delayTime;
    int64_t _targetTime = 0;
};

} // namespace M
