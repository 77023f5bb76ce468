/*
 * Builds the log texts for errors and responses, for example "No answer. (code 0)".
 */
#include "engine/ads/AdTypes.h"

namespace Engine::Ads {

std::string AdError::ToString() const { return message + " (code " + std::to_string(code) + ")"; }

std::string ResponseInfo::ToString() const {
    return "{ResponseId: " + responseId + ", AdSource: " + adSourceName + ", Creative: " + creativeId + "}";
}

} // namespace Engine::Ads
