/*
 * Keeps the process-wide table of loader items and writes their bytes to disk. GetLoader resolves
 * the platform placeholder and finds or makes the item by path; an item that has loaded calls back
 * into SaveLoaderItem, which picks the folder from its save type and records persistent files in
 * the asset tree.
 */
#include "framework/loader/MLoader.h"

#include "engine/core/Log.h"
#include "framework/loader/MAssetTreeControl.h"
#include "framework/loader/MLoaderPaths.h"
#include "framework/loader/MakeFileUrl.h"

namespace M {

std::string MLoader::Resolve(const std::string& uri) {
    std::string out = uri;
    const std::string os = GetPlatformName();
    // The search goes on after the inserted name, so replaced text is not scanned again.
    for (size_t at = out.find("{OS}"); at != std::string::npos; at = out.find("{OS}", at + os.size()))
        out.replace(at, 4, os);
    return out;
}

std::shared_ptr<MLoaderItem> MLoader::GetLoader(const std::string& uri, MLoaderTargetType target,
                                                MLoaderSaveType save) {
    const std::string resolved = Resolve(uri);
    const std::string path = MLoaderItemInfo::FromUri(resolved).path;
    // The index operator leaves a null slot for a new path, which the next line fills.
    auto& item = _loaderItemDic[path];
    if (!item) item = std::make_shared<MLoaderItem>(resolved, target, save);
    return item;
}

bool MLoader::IsExsist(const std::string& uri) {
    return MAssetTreeControl::Has(MLoaderItemInfo::FromUri(Resolve(uri)).path);
}

std::string MLoader::GetPlatformName() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return "ios";
#else
    return "android";
#endif
}

std::string MLoader::GetRelativePath() {
#if defined(__ANDROID__)
    return MLoaderPaths::StreamingAssetsPath();
#else
    return "file://" + MLoaderPaths::StreamingAssetsPath();
#endif
}

bool MLoader::SaveLoaderItem(const MLoaderItem& item) {
    std::string folder;
    switch (item.saveType()) {
    case MLoaderSaveType::CACHE: folder = MLoaderPaths::TemporaryCachePath(); break;
    case MLoaderSaveType::PERSISTANT: folder = MLoaderPaths::PersistentDataPath(); break;
    // Other save types write nothing and return false without a log line.
    default: return false;
    }
    const MLoaderItemInfo& info = item.info();
    std::string why;
    auto file = MLoaderPaths::FileInFolder(folder, info.path, why);
    if (!file) {
        Engine::Log::Error("[MLoader] not saved, " + why + ": " + info.path);
        return false;
    }
    if (!MLoaderPaths::WriteFileReplacing(*file, item.Bytes(), why)) {
        Engine::Log::Error("[MLoader] " + why);
        return false;
    }
    if (item.saveType() == MLoaderSaveType::PERSISTANT) {
        // Recorded only after the file is written, so a failed write never puts its version in the
        // index.
        MAssetTreeControl::Set(info.path, info.version, info.isExpiration, info.expiration);
        // Without the flag the entry waits in memory for a later Flush. If the flush fails, the
        // result is false although the file itself was written.
        if (info.isFlushAssetTree) return MAssetTreeControl::Flush();
    }
    return true;
}

void MLoader::Clear() {
    // Callers may still hold items, so dropping the map's references alone would not stop their
    // work.
    for (auto& [_, item] : _loaderItemDic) item->Dispose();
    _loaderItemDic.clear();
}

} // namespace M
