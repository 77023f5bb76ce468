#pragma once
// AdsPopupUI: the prompt that offers to unlock something for a rewarded ad.
//
// Stand-in until the ads service exists: Instantiate() opens nothing and
// returns null. The real prompt keeps exactly these calls.
#include "framework/ui/MUIItem.h"

#include <functional>
#include <string>

namespace Kelvo::View {

class AdsPopupUI : public M::MUIItem {
    VW_COMPONENT(AdsPopupUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/CommonUI/AdsPopupUI";
    static AdsPopupUI* Instantiate();
    void Init(const std::string& title, const std::string& message, std::function<void()> oncallback);
};

} // namespace Kelvo::View
