/*
 * Loads one file's bytes from persistent storage, the cache folder or a URL and hands the item to
 * callbacks. Load queues a callback and starts the ILoad coroutine unless one is running; ILoad
 * tries the sources in that order, saves the bytes where asked and runs the queue. LoadTexture2D
 * and LoadAssetBundle build on Load, the latter opening the stored file in a second coroutine.
 * _state decides whether a call starts, joins or skips a load, so ILoad must never end with it
 * still at DOWNLOADING.
 */
#include "framework/loader/MLoaderItem.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "framework/core/MCoroutineWWW.h"
#include "framework/core/MCoroutiner.h"
#include "framework/loader/MAssetBundle.h"
#include "framework/loader/MAssetTreeControl.h"
#include "framework/loader/MLoader.h"
#include "framework/loader/MLoaderPaths.h"
#include "framework/loader/MakeFileUrl.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace M {

MLoaderItem::MLoaderItem(std::string uri, MLoaderTargetType target, MLoaderSaveType save)
    : _targetType(target), _saveType(save), _info(MLoaderItemInfo::FromUri(uri)), _uri(std::move(uri)) {}

// The coroutines work on this object's members, so they must be stopped before it goes away.
MLoaderItem::~MLoaderItem() { Dispose(); }

bool MLoaderItem::IsSaved() const {
    const auto* e = MAssetTreeControl::Find(_info.path);
    // The versions must be equal; a newer stored file counts as not saved too. Only the index is
    // asked, not the disk.
    return e && e->version == _info.version;
}

void MLoaderItem::Load(Handler completeHandler) {
    // Queued before the state is looked at, so a call during a download joins it. For a loaded
    // item the handler runs before Load returns, unless a refresh is forced. An empty handler just
    // loads.
    if (completeHandler) _completeHandler.push_back(std::move(completeHandler));
    if (_state == MLoaderState::DOWNLOADING) return;
    if (_state != MLoaderState::LOADED || _loaderOption == MLoaderOption::FORCE_REFRESH) {
        StartLoad();
        return;
    }
    CallHandlers();
}

void MLoaderItem::StartLoad() {
    // Two loads at once would both write _state and _bytes, so the earlier one is stopped first.
    if (_loadOperation) _loadOperation->Dispose();
    _loadOperation = MCoroutiner::StartCoroutine(ILoad(), nullptr, true);
}

// Waits until the load has ended, well or badly; the caller has to look at the state afterwards.
// The local copy of the operation keeps the wait on the same load if the member is replaced.
Engine::Routine MLoaderItem::LoadStart() {
    if (_state == MLoaderState::LOADED && _loaderOption != MLoaderOption::FORCE_REFRESH) co_return;
    if (_state != MLoaderState::DOWNLOADING) StartLoad();
    auto op = _loadOperation;
    while (op && op->state() == COROUTINE_STATE::PROCESSING) co_yield nullptr;
}

void MLoaderItem::CallHandlers() {
    // The queue is emptied before the calls because a handler may call Load again, which would
    // grow the vector being looped over. shared_from_this needs the item to be owned by a
    // shared_ptr, as GetLoader's items are.
    auto handlers = std::move(_completeHandler);
    _completeHandler.clear();
    auto self = shared_from_this();
    for (auto& h : handlers) h(self);
}

MLoaderState MLoaderItem::TakeRequest(const char* source) {
    const auto& www = _wwwOperation ? _wwwOperation->www() : nullptr;
    if (!www) {
        Engine::Log::Error(std::string("[MLoader] no request was made for ") + source + " " + _info.path);
        return MLoaderState::ERROR;
    }
    const long code = www->responseCode();
    MLoaderState outcome;
    // Only status 200 without an error replaces _bytes. A 404 is kept apart from other failures
    // and not logged, because ILoad may go on to the next source after it.
    if (www->error().empty() && code == 200) {
        _bytes = www->text();
        outcome = MLoaderState::LOADED;
    } else if (code == 404) {
        outcome = MLoaderState::NOT_FOUND_FILE;
    } else {
        outcome = MLoaderState::ERROR;
        Engine::Log::Error(std::string("[MLoader] ") + source + " load of " + _info.path + " failed : " +
                           (www->error().empty() ? "status " + std::to_string(code) : www->error()));
    }
    // The request is released only now that its text and error have been used.
    _wwwOperation->Dispose();
    _wwwOperation.reset();
    return outcome;
}

Engine::Routine MLoaderItem::ILoad() {
    _state = MLoaderState::DOWNLOADING;
    _loadedFrom = MLoaderSaveType::NONE;
    std::string why;

    // Every folder this load may read or write must hold the path, or
    // nothing is read or written at all.
    const bool cache = HasFlag(_targetType, MLoaderTargetType::CACHE) || _saveType == MLoaderSaveType::CACHE;
    const bool persistent = HasFlag(_targetType, MLoaderTargetType::PERSISTANT) || _saveType == MLoaderSaveType::PERSISTANT;
    if ((cache && !MLoaderPaths::FileInFolder(MLoaderPaths::TemporaryCachePath(), _info.path, why)) ||
        (persistent && !MLoaderPaths::FileInFolder(MLoaderPaths::PersistentDataPath(), _info.path, why))) {
        _state = MLoaderState::ERROR;
        Engine::Log::Error("[MLoader] refused, " + why + ": " + _info.path);
        co_return;
    }

    // Storage is used only when the index has this very version; otherwise the load goes on to the
    // cache and the URL, if they are among the targets.
    if (HasFlag(_targetType, MLoaderTargetType::PERSISTANT) && IsSaved()) {
        auto file = MLoaderPaths::FileInFolder(MLoaderPaths::PersistentDataPath(), _info.path, why);
        std::ifstream in;
        if (file) in.open(*file, std::ios::binary);
        std::stringstream ss;
        if (in) ss << in.rdbuf();
        // An empty stored file passes: copying nothing sets the fail bit on ss, not on in, and the
        // item loads with no bytes.
        if (!file || !in || in.bad()) {
            // The item must not stay DOWNLOADING: a later Load would wait forever.
            _state = MLoaderState::ERROR;
            throw std::runtime_error("[MLoader] the stored file of " + _info.path + " cannot be read" +
                                     (file ? "" : " (" + why + ")"));
        }
        _bytes = ss.str();
        _state = MLoaderState::LOADED;
        _loadedFrom = MLoaderSaveType::PERSISTANT;
        CallHandlers();
        co_return;
    }

    // The item stays DOWNLOADING until the last source has answered.
    MLoaderState outcome = MLoaderState::NOT_FOUND_FILE;
    if (HasFlag(_targetType, MLoaderTargetType::CACHE)) {
        _wwwOperation = std::make_shared<MCoroutineWWW>(
            MakeFileUrl::Rebuild(MLoaderPaths::TemporaryCachePath() + _info.path));
        // This second reference keeps the operation alive during the wait even if the member is
        // reset.
        auto www = _wwwOperation;
        co_yield www;
        outcome = TakeRequest("cache");
        if (outcome == MLoaderState::LOADED) _loadedFrom = MLoaderSaveType::CACHE;
    }

    // Only "not found" in the cache moves on to the URL; any other failure ends the load here,
    // without calling the handlers.
    if (outcome == MLoaderState::ERROR) {
        _state = outcome;
        co_return;
    }
    if (outcome != MLoaderState::LOADED && HasFlag(_targetType, MLoaderTargetType::URL)) {
        // The version rides on the query so a changed file is never served
        // from a cache along the way.
        const char* sep = _info.fullPath.find('?') == std::string::npos ? "?v=" : "&v=";
        // With version 3, "cars/red.png" is asked for as "cars/red.png?v=3" and "cars/red.png?t=p"
        // as "cars/red.png?t=p&v=3".
        _wwwOperation = std::make_shared<MCoroutineWWW>(_info.fullPath + sep + std::to_string(_info.version));
        auto www = _wwwOperation;
        co_yield www;
        outcome = TakeRequest("URL");
    }

    _state = outcome;
    if (_state == MLoaderState::LOADED) {
        // Bytes are not written back to where they came from: with save type CACHE a cache hit
        // writes nothing, while a URL load still has _loadedFrom at NONE and is saved. A failed
        // save does not stop the handlers.
        if ((_saveType == MLoaderSaveType::CACHE || _saveType == MLoaderSaveType::PERSISTANT) && _saveType != _loadedFrom)
            MLoader::SaveLoaderItem(*this);
        CallHandlers();
    }
}

void MLoaderItem::LoadTexture2D(TextureHandler completeHandler) {
    if (!completeHandler) return;
    if (_texture2d) {
        completeHandler(_texture2d);
        return;
    }
    Load([handler = std::move(completeHandler)](const std::shared_ptr<MLoaderItem>& item) {
        // Several waiting texture handlers share one decode, as the first success is kept on the
        // item. Bytes that are no image give the handler null.
        if (!item->_texture2d) {
            auto t = std::make_shared<Engine::Texture2D>(1, 1);
            std::string why;
            if (t->LoadImage(reinterpret_cast<const unsigned char*>(item->_bytes.data()), item->_bytes.size(), why))
                item->_texture2d = t;
            else
                Engine::Log::Error("[MLoader] " + item->_info.path + ": " + why);
        }
        handler(item->_texture2d);
    });
}

void MLoaderItem::LoadAssetBundle(AssetBundleHandler completeHandler) {
    // A bundle is opened from the file in the persistent folder, not from _bytes, so without that
    // target the call returns and the handler is not run.
    if (!completeHandler || !HasFlag(_targetType, MLoaderTargetType::PERSISTANT)) return;
    if (_assetBundle) {
        completeHandler(_assetBundle);
        return;
    }
    Load([handler = std::move(completeHandler)](const std::shared_ptr<MLoaderItem>& item) {
        item->_assetBundleHandlers.push_back(handler);
        // Only the first waiting handler starts the opening; those that come while it runs join
        // the list and get the same bundle.
        if (item->_assetBundleHandlers.size() == 1)
            item->_assetBundleOperation = MCoroutiner::StartCoroutine(item->IOpenAssetBundle(nullptr), nullptr, true);
    });
}

Engine::Routine MLoaderItem::IOpenAssetBundle(AssetBundleHandler) {
    // The request is kept after it finishes, so a later opening reuses its result until Dispose
    // drops it.
    if (!_assetBundleRequest) {
        std::string why;
        auto file = MLoaderPaths::FileInFolder(MLoaderPaths::PersistentDataPath(), _info.path, why);
        if (!file) {
            Engine::Log::Error("[MLoader] refused, " + why + ": " + _info.path);
            _assetBundleHandlers.clear();
            co_return;
        }
        _assetBundleRequest = std::make_shared<MAssetBundleCreateRequest>(file->string());
    }
    auto request = _assetBundleRequest;
    while (!request->isDone()) co_yield nullptr;
    _assetBundle = request->assetBundle();
    if (!_assetBundle) Engine::Log::Error("[MLoader] " + request->error());
    // Emptied before the calls, so a handler that asks again finds a list whose first entry starts
    // a new opening. After a failure the handlers receive null.
    auto handlers = std::move(_assetBundleHandlers);
    _assetBundleHandlers.clear();
    for (auto& h : handlers) h(_assetBundle);
}

void MLoaderItem::Dispose() {
    // The coroutines are stopped before the data is dropped, so neither resumes on a cleared item.
    // Files on disk and the asset tree stay as they are, and the state NONE lets a later Load
    // start afresh.
    if (_loadOperation) _loadOperation->Dispose();
    _loadOperation.reset();
    if (_assetBundleOperation) _assetBundleOperation->Dispose();
    _assetBundleOperation.reset();
    if (_wwwOperation) _wwwOperation->Dispose();
    _wwwOperation.reset();
    _bytes.clear();
    _bytes.shrink_to_fit();
    _texture2d.reset();
    _assetBundle.reset();
    _assetBundleRequest.reset();
    _assetBundleHandlers.clear();
    _state = MLoaderState::NONE;
}

} // namespace M
