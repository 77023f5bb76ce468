#pragma once
// The value types of the ads layer: requests, errors, rewards, paid values,
// response information, banner sizes and positions, and the events every
// full-screen ad raises. Shaped like a mobile ads SDK so that a platform SDK
// can stand behind the same calls.
#include "engine/core/Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Ads {

// What a load asks for. Keywords help the network pick a fitting ad.
struct AdRequest {
    std::vector<std::string> keywords;

    AdRequest() = default;
    explicit AdRequest(std::vector<std::string> k) : keywords(std::move(k)) {}
};

// Why a load, or a show, did not happen.
struct AdError {
    int code = 0;
    std::string message;

    AdError() = default;
    AdError(int c, std::string m) : code(c), message(std::move(m)) {}
    const std::string& GetMessage() const { return message; }
    // "<message> (code N)"
    std::string ToString() const;
};

// What a rewarded ad grants when it has been watched to the end.
struct Reward {
    std::string type;
    double amount = 0;

    Reward() = default;
    Reward(std::string t, double a) : type(std::move(t)), amount(a) {}
};

// An estimated earning for one impression: micros of the currency (1/1,000,000).
struct AdValue {
    int64_t value = 0;
    std::string currencyCode;

    AdValue() = default;
    AdValue(int64_t v, std::string c) : value(v), currencyCode(std::move(c)) {}
};

// Who served a loaded ad; empty for an ad that is not loaded.
struct ResponseInfo {
    std::string responseId;
    std::string adSourceName;
    std::string creativeId;

    // "{ResponseId: ..., AdSource: ..., Creative: ...}"
    std::string ToString() const;
};

enum class BannerSize : int32_t { Standard = 0 };
enum class BannerPosition : int32_t { Top = 0, Bottom = 1 };

// Raised by a full-screen ad, always on the main thread in the frame loop,
// never inside the call that caused them. Handlers may destroy the ad.
struct FullScreenAdEvents {
    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;
};

// Error codes of this layer.
namespace ErrorCode {
inline constexpr int kInternal = 0;
inline constexpr int kInvalidRequest = 1;
inline constexpr int kNoFill = 3;
inline constexpr int kNotReady = 4;
inline constexpr int kAlreadyShowing = 5;
inline constexpr int kFailedToOpen = 6;
inline constexpr int kNotInitialized = 7;
} // namespace ErrorCode

} // namespace Engine::Ads
