#pragma once
// MCoroutineTime: finishes once scaled game time reaches the start time plus
// delayTime. Auto-start: a parent that yields it starts it. A delay of 0
// finishes inside its own Start. The target is kept in double precision and
// tested like every other timed wait (Engine::Time::TimeReached), so a 0.1 s
// delay started at any time of a long game is met exactly six 1/60 s frames
// later.
#include "framework/core/MCoroutine.h"

namespace M {

class MCoroutineTime : public MCoroutine {
public:
    explicit MCoroutineTime(float time) : delayTime(time) {}

    static std::shared_ptr<MCoroutineTime> StartCoroutine(float delay, MCoroutineHandler completeHandler = nullptr,
                                                          bool isRegist = true);

    bool IsAutoStart() const override { return true; }
    bool MoveNext() override;
    std::string ToString() const override;

    float delayTime;
    double targetTime = 0;  // scaled seconds

protected:
    void StartAdditional() override;
};

} // namespace M
