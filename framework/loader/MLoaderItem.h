#pragma once
// MLoaderItem: one loadable file (or asset bundle) addressed by URI, loaded
// once and served as bytes, text, a texture or a bundle. Handed out by
// MLoader, one per path.
//
// A load looks, in order, in persistent storage (when the target allows it
// and the asset tree holds the path in this item's version), in the cache
// folder, then at the URL. A web request that ends decides the state:
// LOADED (status 200; the item is then saved by its save type),
// NOT_FOUND_FILE (404 or a missing file; the next source is tried) or ERROR
// (any other failure, logged once; the load ends). A path that would lead
// out of the cache or persistent folder ends the load in ERROR, with nothing
// read or written. Handlers run only for a load that ends LOADED.
// Loads run on the framework scheduler; main thread only.
#include "framework/loader/MLoaderTypes.h"

#include "engine/routine/Routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine { class Texture2D; }

namespace M {

class MAssetBundle;
class MAssetBundleCreateRequest;
class MCoroutiner;
class MCoroutineWWW;

class MLoaderItem : public std::enable_shared_from_this<MLoaderItem> {
public:
    using Handler = std::function<void(const std::shared_ptr<MLoaderItem>&)>;
    using TextureHandler = std::function<void(const std::shared_ptr<Engine::Texture2D>&)>;
    using AssetBundleHandler = std::function<void(const std::shared_ptr<MAssetBundle>&)>;

    MLoaderItem(std::string uri, MLoaderTargetType target, MLoaderSaveType save);
    ~MLoaderItem();

    MLoaderState state() const { return _state; }
    MLoaderTargetType targetType() const { return _targetType; }
    MLoaderSaveType saveType() const { return _saveType; }
    MLoaderOption loaderOption() const { return _loaderOption; }
    void SetLoaderOption(MLoaderOption option) { _loaderOption = option; }
    const MLoaderItemInfo& info() const { return _info; }
    const std::string& uri() const { return _uri; }

    const std::string& Bytes() const { return _bytes; }
    const std::string& Text() const { return _bytes; }
    bool IsDone() const { return _state != MLoaderState::DOWNLOADING; }
    bool IsLoaded() const { return _state == MLoaderState::LOADED; }
    // The asset tree holds the path in this item's version.
    bool IsSaved() const;

    // Adds the handler; loads unless loaded (or FORCE_REFRESH); a loaded
    // item calls its handlers at once.
    void Load(Handler completeHandler = nullptr);
    // A routine to wait on: ends when the item's load has ended.
    Engine::Routine LoadStart();
    // The bytes decoded as an image (null, logged, when they are none).
    // Nothing happens without a handler.
    void LoadTexture2D(TextureHandler completeHandler);
    // The bytes opened as an asset bundle from persistent storage; only with
    // a handler and a target that includes PERSISTANT.
    void LoadAssetBundle(AssetBundleHandler completeHandler);
    // Stops a load, drops bytes, texture and bundle; state NONE.
    void Dispose();

private:
    Engine::Routine ILoad();
    Engine::Routine IOpenAssetBundle(AssetBundleHandler handler);
    void StartLoad();
    void CallHandlers();
    // Takes over the outcome of the finished web request (the bytes when
    // loaded); a failure other than a missing file is logged.
    MLoaderState TakeRequest(const char* source);

    MLoaderState _state = MLoaderState::NONE;
    MLoaderTargetType _targetType;
    MLoaderSaveType _saveType;
    MLoaderOption _loaderOption = MLoaderOption::NONE;
    MLoaderItemInfo _info;
    std::shared_ptr<MCoroutiner> _loadOperation;
    std::shared_ptr<MCoroutineWWW> _wwwOperation;
    std::string _uri;
    std::vector<Handler> _completeHandler;
    std::string _bytes;
    std::shared_ptr<Engine::Texture2D> _texture2d;
    std::shared_ptr<MAssetBundle> _assetBundle;
    std::shared_ptr<MAssetBundleCreateRequest> _assetBundleRequest;
    std::shared_ptr<MCoroutiner> _assetBundleOperation;
    std::vector<AssetBundleHandler> _assetBundleHandlers;
    // Where the bytes in hand came from, so they are not written back there.
    MLoaderSaveType _loadedFrom = MLoaderSaveType::NONE;
};

} // namespace M
