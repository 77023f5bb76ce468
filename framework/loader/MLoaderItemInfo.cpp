#include "framework/loader/MLoaderTypes.h"

#include "framework/core/detail/PercentDecode.h"

#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

namespace M {

namespace {

// A value with a broken escape is taken as it stands.
std::string Unescape(const std::string& s) {
    std::string out;
    return detail::PercentDecode(s, out) ? out : s;
}

// Resolves "." and ".." segments the way a URI parser does; ".." never
// climbs above the root.
std::string RemoveDotSegments(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    const bool trailing = path.size() > 1 && (path.back() == '/');
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string seg = path.substr(start, end - start);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (seg != "." && !seg.empty()) {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out;
    for (auto& p : parts) out += "/" + p;
    if (out.empty() || trailing) out += "/";
    return out;
}

int32_t ParseInt(const std::string& s, int32_t fallback) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() ? v : fallback;
}

bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// The "key=value" pairs of a path and query, left to right: each starts at a
// "?", "|" or "&", has a key of letters, digits, "_" and ".", and a value
// running to the next "?" or "&". Scanned by hand: a regular expression
// recurses once per character and overflows the stack on a long value.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& s) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '?' && s[i] != '|' && s[i] != '&') { ++i; continue; }
        size_t eq = i + 1;
        while (eq < s.size() && IsKeyChar(s[eq])) ++eq;
        if (eq == i + 1 || eq >= s.size() || s[eq] != '=') { ++i; continue; }
        size_t end = eq + 1;
        while (end < s.size() && s[end] != '?' && s[end] != '&') ++end;
        if (end == eq + 1) { ++i; continue; }
        pairs.emplace_back(s.substr(i + 1, eq - i - 1), s.substr(eq + 1, end - eq - 1));
        i = end;
    }
    return pairs;
}

} // namespace

MLoaderItemInfo MLoaderItemInfo::FromUri(const std::string& uri) {
    MLoaderItemInfo info;
    info.fullPath = uri;
    // The path: after "scheme://authority", up to the query or fragment.
    size_t begin = 0;
    const size_t scheme = uri.find("://");
    if (scheme != std::string::npos && scheme <= 9) {
        begin = uri.find('/', scheme + 3);
        if (begin == std::string::npos) begin = uri.size();
    }
    size_t end = uri.find_first_of("?#", begin);
    if (end == std::string::npos) end = uri.size();
    std::string raw = uri.substr(begin, end - begin);
    if (raw.empty() || raw[0] != '/') raw = "/" + raw;
    info.path = RemoveDotSegments(raw);

    const size_t slash = info.path.rfind('/');
    const size_t dot = info.path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > slash && dot + 1 < info.path.size();
    info.contentType = hasExtension ? CONTENT_TYPE::FILE : CONTENT_TYPE::ASSET_BUNDLE;

    // Pairs of the path and query; a value runs to the next "?" or "&" and
    // may hold "|" (the separator of the type parts).
    const size_t fragment = uri.find('#', begin);
    const std::string pathAndQuery = uri.substr(begin, fragment == std::string::npos ? std::string::npos : fragment - begin);
    for (const auto& [key, escaped] : QueryPairs(pathAndQuery)) {
        const std::string value = Unescape(escaped);
        if (key == "t") {
            size_t from = 0;
            while (from <= value.size()) {
                size_t bar = value.find('|', from);
                if (bar == std::string::npos) bar = value.size();
                const std::string part = value.substr(from, bar - from);
                if (part == "b") info.isBuiltIn = true;
                if (part == "p") info.isPersistant = true;
                from = bar + 1;
            }
        } else if (key == "v") {
            info.version = ParseInt(value, 1);
        } else if (key == "e") {
            info.expiration = ParseInt(value, -1);
            info.isExpiration = true;
        }
    }
    return info;
}

} // namespace M
