#pragma once
// What the scene flow needs of a scene's view-model: the start routine that
// builds the scene's screens. The main and game view-models implement it.
#include "engine/routine/Routine.h"

namespace Kelvo::Common {

class IViewModel {
public:
    virtual ~IViewModel() = default;
    virtual Engine::Routine IInit() = 0;
};

} // namespace Kelvo::Common
