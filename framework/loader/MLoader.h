#pragma once
// MLoader: hands out one MLoaderItem per path, for the whole process.
//
//   auto item = M::MLoader::GetLoader("http://host/cars/red.png?t=p&v=3",
//                                     MLoaderTargetType::PERSISTANT | MLoaderTargetType::URL,
//                                     MLoaderSaveType::PERSISTANT);
//   item->Load([](auto& it) { use(it->Bytes()); });
//
// Every operation first replaces "{OS}" in a URI by GetPlatformName().
// Main thread only.
#include "framework/loader/MLoaderItem.h"

#include <map>
#include <memory>
#include <string>

namespace M {

class MLoader {
public:
    // The item of the URI's path, made on first request; later requests get
    // that item whatever target and save types they name.
    static std::shared_ptr<MLoaderItem> GetLoader(const std::string& uri, MLoaderTargetType target,
                                                  MLoaderSaveType save);
    // Whether the asset tree holds the URI's path.
    static bool IsExsist(const std::string& uri);
    // "ios" on an iPhone build, "android" on every other.
    static std::string GetPlatformName();
    // The URL of the streaming-assets folder ("file://..." on desktops, the
    // path alone on mobile builds).
    static std::string GetRelativePath();
    // Writes the item's bytes for save type CACHE or PERSISTANT (the latter
    // also recorded in the asset tree); false (logged) when nothing could be
    // written, or the path leads out of its folder.
    static bool SaveLoaderItem(const MLoaderItem& item);
    // "{OS}" replaced.
    static std::string Resolve(const std::string& uri);
    // Disposes and forgets every item (tests, shutdown).
    static void Clear();

private:
    inline static std::map<std::string, std::shared_ptr<MLoaderItem>> _loaderItemDic;
};

} // namespace M
