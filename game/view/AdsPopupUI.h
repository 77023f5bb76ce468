#pragma once
// AdsPopupUI: the prompt that offers a rewarded ad for an unlock.
//
// STAND-IN until the ads service exists: there is no prompt yet, so
// Instantiate() gives null and callers offer nothing. The ads service's own
// files replace this one.
#include "framework/ui/MUIItem.h"

#include <functional>
#include <string>

namespace Kelvo::View {

class AdsPopupUI : public M::MUIItem {
    VW_COMPONENT(AdsPopupUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/CommonUI/AdsPopupUI";

    static AdsPopupUI* Instantiate() { return nullptr; }
    void Init(const std::string& title, const std::string& message, std::function<void()> oncallback) {
        (void)title, (void)message, (void)oncallback;
    }

    template <class V> void Reflect(V& v) { MUIItem::Reflect(v); }
};

} // namespace Kelvo::View
