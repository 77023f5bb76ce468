#pragma once
// MCoroutineBool: finishes once its owner sets value to true. Auto-start.
#include "framework/core/MCoroutine.h"

namespace M {

class MCoroutineBool : public MCoroutine {
public:
    MCoroutineBool() = default;

    bool IsAutoStart() const override { return true; }
    bool MoveNext() override {
        return StepUntil([this] { return value; });
    }
    std::string ToString() const override { return "[MCoroutineBool]"; }

    bool value = false;
};

} // namespace M
