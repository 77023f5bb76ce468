#pragma once
// Easing curves: map the normalised time t in [0, 1] of a tween to its
// progress (0 at t = 0, 1 at t = 1; Back and Elastic overshoot in between).
//
// Default is the curve a tween gets when none is set: it decelerates into
// the end value (the OutQuad shape). Flash is for light flashes: the
// progress blinks back to 0 three times on its way to 1, so an intensity
// tween towards 0 flickers while it fades out.
#include "engine/core/Enum.h"

#include <cstdint>

namespace Engine {

enum class Ease : int32_t {
    Default = 0,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Flash,
};

// Progress of the curve at t (t is clamped to [0, 1]).
float EaseValue(Ease ease, float t);

} // namespace Engine

VW_ENUM_NAMES(Engine::Ease, {Engine::Ease::Default, "Default"}, {Engine::Ease::Linear, "Linear"},
              {Engine::Ease::InSine, "InSine"}, {Engine::Ease::OutSine, "OutSine"},
              {Engine::Ease::InOutSine, "InOutSine"}, {Engine::Ease::InQuad, "InQuad"},
              {Engine::Ease::OutQuad, "OutQuad"}, {Engine::Ease::InOutQuad, "InOutQuad"},
              {Engine::Ease::InCubic, "InCubic"}, {Engine::Ease::OutCubic, "OutCubic"},
              {Engine::Ease::InOutCubic, "InOutCubic"}, {Engine::Ease::InQuart, "InQuart"},
              {Engine::Ease::OutQuart, "OutQuart"}, {Engine::Ease::InOutQuart, "InOutQuart"},
              {Engine::Ease::InExpo, "InExpo"}, {Engine::Ease::OutExpo, "OutExpo"},
              {Engine::Ease::InOutExpo, "InOutExpo"}, {Engine::Ease::InBack, "InBack"},
              {Engine::Ease::OutBack, "OutBack"}, {Engine::Ease::InOutBack, "InOutBack"},
              {Engine::Ease::InElastic, "InElastic"}, {Engine::Ease::OutElastic, "OutElastic"},
              {Engine::Ease::InOutElastic, "InOutElastic"}, {Engine::Ease::InBounce, "InBounce"},
              {Engine::Ease::OutBounce, "OutBounce"}, {Engine::Ease::InOutBounce, "InOutBounce"},
              {Engine::Ease::Flash, "Flash"});
