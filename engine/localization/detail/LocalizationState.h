#pragma once
// What the localization module keeps per Runtime: the live manager, the
// enabled texts it re-translates, and the UI's text writer.
#include "engine/core/Runtime.h"
#include "engine/localization/LocalizedText.h"

#include <algorithm>
#include <vector>

namespace Engine {
class LocalizationManager;
namespace detail {

struct LocalizationState : Subsystem {
    LocalizationManager* manager = nullptr;
    std::vector<LocalizedText*> texts;  // enabled ones, in the order they were enabled
    LocalizedText::Writer writer;

    static LocalizationState& Get() { return Runtime::Current().System<LocalizationState>(); }
    void Remove(LocalizedText* t) { texts.erase(std::remove(texts.begin(), texts.end(), t), texts.end()); }
};

} // namespace detail
} // namespace Engine
