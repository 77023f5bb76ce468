#include "framework/loader/MakeFileUrl.h"

#include <cctype>

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool MakeFileUrl::IsFileUri(const std::string& text) { return text.size() > 6 && StartsNoCase(text, "file://"); }

bool MakeFileUrl::IsApkUri(const std::string& text) { return text.size() >= 4 && StartsNoCase(text, "jar:"); }

bool MakeFileUrl::IsExistScheme(const std::string& text, int& next) {
    next = 0;
    if (IsFileUri(text)) {
        next = 7;
        return true;
    }
    if (IsApkUri(text)) {
        next = 4;
        return true;
    }
    const size_t i = text.find("://");
    if (i == std::string::npos || i > 9) return false;
    next = static_cast<int>(i) + 3;
    return true;
}

bool MakeFileUrl::IsUrl(const std::string& text) {
    int next = 0;
    return IsExistScheme(text, next);
}

bool MakeFileUrl::IsExistWindowsDriver(const std::string& text, int& driverNameIdx, int& next) {
    driverNameIdx = 0;
    next = 0;
    const size_t i = text.find(":/");
    // A slash right after ":/" means a scheme, not a drive. "/C:/x" gives driverNameIdx 1 and next
    // 4.
    if (i == std::string::npos || i == 0 || i > 9 || i + 2 >= text.size() || text[i + 2] == '/') return false;
    next = static_cast<int>(i) + 2;
    const size_t slash = text.rfind('/', i);
    driverNameIdx = slash == std::string::npos ? 0 : static_cast<int>(slash) + 1;
    return true;
}

std::string MakeFileUrl::Build(const std::string& text, bool rootSlash) {
    static const std::string scheme = "file://";
    if (text.empty()) return rootSlash ? "file:///" : scheme;
    int next = 0;
    std::string result;
    if (IsExistScheme(text, next)) {
        if (!IsFileUri(text)) return text;
        result = text;
        if (!rootSlash) return result;
    } else {
        int drive = 0;
        if (rootSlash && IsExistWindowsDriver(text, drive, next)) result = scheme + "/" + text.substr(drive);
        else result = scheme + text;
        if (!rootSlash) return result;
    }
    if (result.size() <= scheme.size() || result[scheme.size()] != '/') result.insert(scheme.size(), "/");
    return result;
}

std::string MakeFileUrl::Rebuild(const std::string& text) { return Build(text, true); }

std::string MakeFileUrl::RebuildForWin32_fopen(const std::string& text) { return Build(text, false); }
