// The resource loader's URI handling (framework/loader): an item's info
// from its URI, the file URL forms, and the file an item path maps to under
// a folder, which must never lie outside that folder.
#include "FuzzKit.h"

#include "framework/loader/MLoaderPaths.h"
#include "framework/loader/MLoaderTypes.h"
#include "framework/loader/MakeFileUrl.h"

#include <cctype>

namespace fs = std::filesystem;

namespace {

bool Inside(const fs::path& file, const fs::path& folder) {
    const fs::path rel = fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(folder));
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

bool StartsWithFileScheme(const std::string& s) {
    if (s.size() < 8) return false;
    for (size_t i = 0; i < 7; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != "file://"[i]) return false;
    return s[7] == '/';
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    fs::create_directories(Fuzz::ScratchDir() / "folder" / "sub");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string uri(reinterpret_cast<const char*>(data), size);
    const fs::path folder = Fuzz::ScratchDir() / "folder";

    const M::MLoaderItemInfo info = M::MLoaderItemInfo::FromUri(uri);
    // The key is an absolute path with its dot segments resolved.
    if (info.path.empty() || info.path[0] != '/') std::abort();
    if (info.path.find("/../") != std::string::npos || info.path.find("/./") != std::string::npos) std::abort();

    std::string why;
    for (const std::string& item : {info.path, uri}) {
        auto file = M::MLoaderPaths::FileInFolder(folder.string(), item, why);
        if (file && !Inside(*file, folder)) std::abort();
        if (!file && why.empty()) std::abort();
    }

    const std::string rebuilt = MakeFileUrl::Rebuild(uri);
    int next = 0;
    if (!MakeFileUrl::IsExistScheme(uri, next) || MakeFileUrl::IsFileUri(uri))
        if (!StartsWithFileScheme(rebuilt)) std::abort();
    (void)MakeFileUrl::RebuildForWin32_fopen(uri);
    int drive = 0;
    if (MakeFileUrl::IsExistWindowsDriver(uri, drive, next) && (drive > next || next > static_cast<int>(uri.size())))
        std::abort();
    return 0;
}
