#pragma once
// The loader's enumerations and the information an item takes from its URI.
//
// A URI's query may carry: t = parts separated by "|" ("b" built-in, "p"
// persistent), v = the version (1 when absent), e = an expiration (-1 when
// absent). The item's key is the URI's path with its dot segments resolved,
// so "/a/../b" and "/b" are one item.
#include "engine/core/Enum.h"

#include <cstdint>
#include <string>

namespace M {

// Flags: where an item may be read from.
enum class MLoaderTargetType : int32_t { NONE = 0, RAM = 1, CACHE = 2, PERSISTANT = 4, URL = 8 };
// Where a loaded item is written.
enum class MLoaderSaveType : int32_t { NONE = 0, RAM = 1, CACHE = 2, PERSISTANT = 4 };
enum class MLoaderOption : int32_t { NONE = 0, FORCE_REFRESH = 1 };
enum class MLoaderState : int32_t { NONE = 0, DOWNLOADING = 1, LOADED = 2, UNLOADED = 3, NOT_FOUND_FILE = 4, ERROR = 5 };

inline MLoaderTargetType operator|(MLoaderTargetType a, MLoaderTargetType b) {
    return static_cast<MLoaderTargetType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
inline bool HasFlag(MLoaderTargetType set, MLoaderTargetType flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

struct MLoaderItemInfo {
    enum class CONTENT_TYPE : int32_t { NONE = 0, FILE = 1, ASSET_BUNDLE = 2 };

    std::string fullPath;  // the absolute URI
    std::string path;      // its path: the key everywhere
    bool isFlushAssetTree = true;
    bool isBuiltIn = false;
    bool isPersistant = false;
    bool isExpiration = false;
    int32_t version = 1;
    float size = 0;
    int32_t expiration = -1;
    CONTENT_TYPE contentType = CONTENT_TYPE::NONE;

    std::string pathWithoutFileSeperator() const { return path.empty() ? path : path.substr(1); }

    // The information of a URI ("{OS}" already replaced by the caller).
    static MLoaderItemInfo FromUri(const std::string& uri);
};

} // namespace M

VW_ENUM_NAMES(M::MLoaderTargetType, {M::MLoaderTargetType::NONE, "NONE"}, {M::MLoaderTargetType::RAM, "RAM"},
              {M::MLoaderTargetType::CACHE, "CACHE"}, {M::MLoaderTargetType::PERSISTANT, "PERSISTANT"},
              {M::MLoaderTargetType::URL, "URL"});
VW_ENUM_NAMES(M::MLoaderSaveType, {M::MLoaderSaveType::NONE, "NONE"}, {M::MLoaderSaveType::RAM, "RAM"},
              {M::MLoaderSaveType::CACHE, "CACHE"}, {M::MLoaderSaveType::PERSISTANT, "PERSISTANT"});
VW_ENUM_NAMES(M::MLoaderOption, {M::MLoaderOption::NONE, "NONE"}, {M::MLoaderOption::FORCE_REFRESH, "FORCE_REFRESH"});
VW_ENUM_NAMES(M::MLoaderState, {M::MLoaderState::NONE, "NONE"}, {M::MLoaderState::DOWNLOADING, "DOWNLOADING"},
              {M::MLoaderState::LOADED, "LOADED"}, {M::MLoaderState::UNLOADED, "UNLOADED"},
              {M::MLoaderState::NOT_FOUND_FILE, "NOT_FOUND_FILE"}, {M::MLoaderState::ERROR, "ERROR"});
