#include "game/view/AdsPopupUI.h"

namespace Kelvo::View {

// Stand-in behaviour until the ads service exists (see the header).
AdsPopupUI* AdsPopupUI::Instantiate() { return nullptr; }

void AdsPopupUI::Init(const std::string&, const std::string&, std::function<void()>) {}

} // namespace Kelvo::View
