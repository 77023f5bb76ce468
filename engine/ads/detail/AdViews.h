#pragma once
// The UI objects the local ad network draws: the ad canvases, the
// full-screen card and the banner strip. Object names are stable so that
// input scripts can click them ("AdsOverlay/InterstitialAd/CloseButton").
#include "engine/ads/AdTypes.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace Engine {
class Button;
class GameObject;
class Text;
class Transform;
} // namespace Engine

namespace Engine::Ads::detail {

struct Creative;

// A screen-space canvas of its own that survives scene loads, laid out
// against 1920 x 1080 like the rest of the UI.
GameObject* MakeAdCanvas(const char* name, int32_t sortingOrder);

struct CardViews {
    GameObject* root = nullptr;   // covers the screen and takes every touch
    Button* card = nullptr;       // a tap anywhere on it: a click
    Button* close = nullptr;
    Button* skip = nullptr;       // rewarded only
    Text* countdown = nullptr;    // rewarded only
};
// rewarded: countdown and skip, the close button hidden; otherwise the
// close button shown but not yet active.
CardViews BuildCard(Transform* parent, const Creative& creative, bool rewarded, bool testMode);
// Makes a close button active (or not), with its look.
void SetCloseActive(Button* close, bool active);

// The strip at the top or bottom edge; its Button takes clicks.
GameObject* BuildBannerStrip(Transform* parent, const Creative& creative, BannerPosition position, bool testMode);
inline constexpr float kBannerWidth = 832, kBannerHeight = 130;

} // namespace Engine::Ads::detail
