#pragma once
// MakeFileUrl: turns file paths into "file://" URLs and tells URLs from
// paths. Rebuild gives a URL with a root slash ("file:///data/x"),
// RebuildForWin32_fopen one without ("file://C:/dir/x"). A text that
// already has another scheme (a web address, "jar:...") comes back as it is.
// Thread-safe: every call builds its own result.
#include <string>

struct MakeFileUrl {
    static std::string Rebuild(const std::string& text);
    static std::string RebuildForWin32_fopen(const std::string& text);

    // "file://" in any letter case, with something after it.
    static bool IsFileUri(const std::string& text);
    // "jar:" in any letter case.
    static bool IsApkUri(const std::string& text);
    static bool IsUrl(const std::string& text);
    // Whether the text starts with a scheme; next is where what follows the
    // scheme begins (7 for a file URI, 4 for "jar:", else after "://"), 0
    // when there is none.
    static bool IsExistScheme(const std::string& text, int& next);
    // Whether the text holds a Windows drive ("C:/..."); driverNameIdx is
    // where the drive name begins, next where the path after it begins.
    static bool IsExistWindowsDriver(const std::string& text, int& driverNameIdx, int& next);

private:
    static std::string Build(const std::string& text, bool rootSlash);
};
