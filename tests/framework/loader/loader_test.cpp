// The resource loader: item information from URIs, file URLs, loads over
// HTTP from a loopback server, the cache and persistent tiers (offline after
// a save), paths that would leave their folder, and an unreadable asset tree.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"
#include "engine/save/SaveStore.h"
#include "framework/loader/MAssetBundle.h"
#include "framework/loader/MAssetTreeControl.h"
#include "framework/loader/MLoader.h"
#include "framework/loader/MLoaderPaths.h"
#include "framework/loader/MakeFileUrl.h"
#include "tests/engine/save/TempDir.h"
#include "tests/framework/loader/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace Engine;
using namespace M;
namespace fs = std::filesystem;

namespace {

constexpr auto kUrlOnly = MLoaderTargetType::URL;
// Each storage tier is joined with URL, so a first load can fetch over the network and a later one
// can find the saved copy.
const auto kStored = MLoaderTargetType::PERSISTANT | MLoaderTargetType::URL;
const auto kCached = MLoaderTargetType::CACHE | MLoaderTargetType::URL;

// Every file below a folder, as relative paths.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory()) out.push_back(fs::relative(it->path(), folder).string());
    // Directory order is unspecified; sorting lets two listings be compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test its own data and cache folders and an empty loader. The loader's items and the
// asset tree are static, so they are cleared at both ends of a test.
struct Loader : ::testing::Test {
    LogCapture log;
    // Declared before the runtime, so the folder is still there while the runtime shuts down.
    TempDir dir;
    Runtime runtime;
    fs::path data, cache;

    Loader() {
        data = dir.path / "data";
        cache = dir.path / "cache";
        fs::create_directories(data);
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        // The folder has to be set before the tree is first read, since the tree file lives below
        // it.
        SaveStore::SetFolder(data.string());
        SceneManager::RegisterScene("Test", [](Scene&) {});
        SceneManager::LoadScene("Test");
        // Drops a tree that an earlier test left in memory, so that the next query reads this
        // test's folder.
        MAssetTreeControl::Reset();
    }
    ~Loader() override {
        // Items are found by path alone, so one left here would be handed to a later test that
        // asks for the same path.
        MLoader::Clear();
        MAssetTreeControl::Reset();
    }

    // Frames until the condition holds; the network runs on its own thread,
    // so real time passes between frames too. Bounded.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2500) {
        // At least 1 ms passes per round, so the default limit waits 2.5 seconds or more before it
        // gives up.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runtime.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more look, as the last frame may have met the condition.
        return done();
    }
    // Waits for any end, failure included, so callers still have to check the state.
    bool Finish(const std::shared_ptr<MLoaderItem>& item) {
        return RunUntil([&] { return item->IsDone(); });
    }
};

} // namespace

TEST(LoaderItemInfo, QueryPartsVersionExpirationKindAndKey) {
    struct Case {
        std::string uri, path;
        bool builtIn, persistent;
        int version;
        bool isExpiration;
        int expiration;
        MLoaderItemInfo::CONTENT_TYPE type;
    };
    using CT = MLoaderItemInfo::CONTENT_TYPE;
    // The letters of t are split by a bar, plain or escaped as %7C: b sets isBuiltIn and p
    // isPersistant. Without v, or with one that is no number such as x7, the version is 1; without
    // e the expiration is -1 and its flag is off. Dot segments are resolved and stop at the root,
    // so /../../a.bin becomes /a.bin. The one path without an extension is expected to be a
    // bundle.
    const Case cases[] = {
        {"http://h/files/a.bin?t=b|p&v=3&e=60", "/files/a.bin", true, true, 3, true, 60, CT::FILE},
        {"http://h/files/a.bin?t=b%7Cp&v=3&e=60", "/files/a.bin", true, true, 3, true, 60, CT::FILE},
        {"http://h/files/a.bin?t=p", "/files/a.bin", false, true, 1, false, -1, CT::FILE},
        {"http://h/files/a.bin?v=x7", "/files/a.bin", false, false, 1, false, -1, CT::FILE},
        {"http://h/bundles/cars?v=2", "/bundles/cars", false, false, 2, false, -1, CT::ASSET_BUNDLE},
        {"http://h/x/../files/./a.bin", "/files/a.bin", false, false, 1, false, -1, CT::FILE},
        {"http://h/../../a.bin", "/a.bin", false, false, 1, false, -1, CT::FILE},
        {"file:///data/x.json?e=5", "/data/x.json", false, false, 1, true, 5, CT::FILE},
        // A value far longer than a stack of recursion could scan.
        {"http://h/files/a.bin?v=3&x=" + std::string(1 << 20, 'a') + "&t=p", "/files/a.bin", false, true, 3, false, -1,
         CT::FILE},
    };
    for (const Case& c : cases) {
        // Cut short because one of the URIs is more than a million characters long.
        SCOPED_TRACE(c.uri.substr(0, 60));
        const auto info = MLoaderItemInfo::FromUri(c.uri);
        EXPECT_EQ(info.fullPath, c.uri);
        EXPECT_EQ(info.path, c.path);
        EXPECT_EQ(info.pathWithoutFileSeperator(), c.path.substr(1));
        EXPECT_EQ(info.isBuiltIn, c.builtIn);
        EXPECT_EQ(info.isPersistant, c.persistent);
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.isExpiration, c.isExpiration);
        EXPECT_EQ(info.expiration, c.expiration);
        EXPECT_EQ(info.contentType, c.type);
        EXPECT_TRUE(info.isFlushAssetTree);
    }
}

TEST_F(Loader, OneItemPerPathWhateverLaterRequestsNameAndOsIsReplaced) {
    // {OS} turns into the platform name before the item is looked up, so this path equals the one
    // in the next request.
    auto a = MLoader::GetLoader("http://h/{OS}/a.bin?v=2", kUrlOnly, MLoaderSaveType::NONE);
    auto b = MLoader::GetLoader("http://other/android/a.bin", kStored, MLoaderSaveType::PERSISTANT);
    // Host and query are not part of the key. The second request gets the first one's item, and
    // its own target and save type have no effect.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->info().path, "/android/a.bin");
    EXPECT_EQ(a->uri(), "http://h/android/a.bin?v=2");
    EXPECT_EQ(b->targetType(), kUrlOnly);
    EXPECT_EQ(b->saveType(), MLoaderSaveType::NONE);
    EXPECT_EQ(b->loaderOption(), MLoaderOption::NONE);
    EXPECT_EQ(MLoader::GetPlatformName(), "android");
    EXPECT_EQ(MLoader::GetRelativePath(), "file://" + MLoaderPaths::StreamingAssetsPath());
}

TEST(MakeFileUrlRules, RebuildWithAndWithoutTheRootSlashAndSchemeTests) {
    struct Case { std::string text, root, noRoot; };
    const Case cases[] = {
        {"data/file.bin", "file:///data/file.bin", "file://data/file.bin"},
        {"/data/x", "file:///data/x", "file:///data/x"},
        {"C:/dir/x", "file:///C:/dir/x", "file://C:/dir/x"},
        {"dir/C:/x", "file:///C:/x", "file://dir/C:/x"},
        {"", "file:///", "file://"},
        {"file://data/x", "file:///data/x", "file://data/x"},
        {"FILE:///data/x", "FILE:///data/x", "FILE:///data/x"},
        {"https://example.com/a.png", "https://example.com/a.png", "https://example.com/a.png"},
        {"jar:file:///app.apk!/assets/a", "jar:file:///app.apk!/assets/a", "jar:file:///app.apk!/assets/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeFileUrl::Rebuild(c.text), c.root);
        EXPECT_EQ(MakeFileUrl::RebuildForWin32_fopen(c.text), c.noRoot);
    }
    // Starting at -1 makes it visible that a failed test writes 0 into its out values.
    int next = -1, drive = -1;
    EXPECT_TRUE(MakeFileUrl::IsExistScheme("file:///x", next));
    EXPECT_EQ(next, 7);
    EXPECT_TRUE(MakeFileUrl::IsExistScheme("Jar:x", next));
    // "Jar:" counts without slashes and in any case, so the rest starts at 4.
    EXPECT_EQ(next, 4);
    EXPECT_TRUE(MakeFileUrl::IsExistScheme("https://h", next));
    EXPECT_EQ(next, 8);
    EXPECT_FALSE(MakeFileUrl::IsExistScheme("averylongscheme://h", next));
    EXPECT_EQ(next, 0);
    // A single slash after the colon is not enough for a file URI.
    EXPECT_FALSE(MakeFileUrl::IsFileUri("file:/x"));
    EXPECT_TRUE(MakeFileUrl::IsUrl("http://h"));
    EXPECT_FALSE(MakeFileUrl::IsUrl("/data/x"));
    EXPECT_TRUE(MakeFileUrl::IsExistWindowsDriver("a/b/C:/dir", drive, next));
    // In a/b/C:/dir the drive letter is at index 4, and the text after "C:/" starts at 7.
    EXPECT_EQ(drive, 4);
    EXPECT_EQ(next, 7);
    // Three near misses: a double slash after the colon, no letter before it, and nothing after
    // the slash.
    EXPECT_FALSE(MakeFileUrl::IsExistWindowsDriver("C://dir", drive, next));
    EXPECT_FALSE(MakeFileUrl::IsExistWindowsDriver(":/dir", drive, next));
    EXPECT_FALSE(MakeFileUrl::IsExistWindowsDriver("C:/", drive, next));
    EXPECT_EQ(drive, 0);
    EXPECT_EQ(next, 0);
}

TEST_F(Loader, HttpOutcomesAreLoadedNotFoundOrErrorWithoutHoldingUpAFrame) {
    LoopbackHttpServer server;
    // The length is given because the body holds a NUL; without it the string would end after
    // "pay".
    server.Serve("/ok.bin", {200, std::string("pay\0load", 8)});
    server.Serve("/broken.bin", {500, "oops"});
    struct Case { std::string url; MLoaderState state; int errorLines; };
    // A 404 is an ordinary answer with a state of its own and no log line, while a 500 and a
    // refused connection are errors that log one line each.
    const Case cases[] = {
        {server.Url("/ok.bin"), MLoaderState::LOADED, 0},
        {server.Url("/missing.bin"), MLoaderState::NOT_FOUND_FILE, 0},
        {server.Url("/broken.bin"), MLoaderState::ERROR, 1},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/refused.bin", MLoaderState::ERROR, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        log.Clear();
        auto item = MLoader::GetLoader(c.url, kUrlOnly, MLoaderSaveType::NONE);
        int calls = 0;
        item->Load([&](const std::shared_ptr<MLoaderItem>& it) {
            ++calls;
            EXPECT_EQ(it, item);
        });
        EXPECT_EQ(item->state(), MLoaderState::DOWNLOADING) << "the request runs off the main thread";
        ASSERT_TRUE(Finish(item));
        EXPECT_EQ(item->state(), c.state);
        // Handlers hear of success alone; a caller that needs to know about a failure has to look
        // at the state.
        EXPECT_EQ(calls, c.state == MLoaderState::LOADED ? 1 : 0);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errorLines);
        if (c.state == MLoaderState::LOADED) {
            EXPECT_EQ(item->Bytes(), std::string("pay\0load", 8));
        }
    }
    // The loader adds the version to the request even if the URI names none, and then it is the
    // default of 1.
    EXPECT_EQ(server.Requests().front(), "/ok.bin?v=1");
}

TEST_F(Loader, LoadOnALoadedItemAnswersAtOnceUnlessForceRefresh) {
    LoopbackHttpServer server;
    server.Serve("/a.txt", {200, "first"});
    auto item = MLoader::GetLoader(server.Url("/a.txt?v=4"), kUrlOnly, MLoaderSaveType::NONE);
    item->Load();
    item->Load();  // while downloading: joins the running load
    ASSERT_TRUE(Finish(item));
    ASSERT_TRUE(item->IsLoaded());
    // One request for two calls to Load. The version is appended without a look at the query, so
    // v=4 is there twice.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/a.txt?v=4&v=4"});

    int calls = 0;
    item->Load([&](auto&) { ++calls; });
    EXPECT_EQ(calls, 1) << "a loaded item hands itself over at once";
    EXPECT_EQ(server.Requests().size(), 1u);

    // A different body, so that the old bytes cannot pass for a fresh download.
    server.Serve("/a.txt", {200, "second"});
    item->SetLoaderOption(MLoaderOption::FORCE_REFRESH);
    item->Load([&](auto&) { ++calls; });
    // Still 1: with FORCE_REFRESH the item does not answer from what it holds, and the handler
    // waits for the new download.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(Finish(item));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(item->Text(), "second");
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(Loader, StoredItemsAreServedOfflineFromTheirTier) {
    std::string pngFile = (dir.path / "img.png").string(), why;
    Texture2D img(3, 2);
    // The marked pixel is off both axes of the 3 by 2 image, so a swapped or flipped row or column
    // would show.
    img.SetPixel(2, 1, Color{1, 0, 0, 1});
    ASSERT_TRUE(img.SavePng(pngFile, why)) << why;
    const std::string png = ReadAll(pngFile);
    const std::string bundle = MAssetBundle::Pack({{"cars/red.txt", "red"}, {"blue.txt", "blue"}});
    // Kept outside the block because the same URLs, port included, are asked for again once the
    // server is gone.
    std::string persistentUrl, cachedUrl, bundleUrl;
    {
        LoopbackHttpServer server;
        server.Serve("/img/red.png", {200, png});
        server.Serve("/note.txt", {200, "cached"});
        server.Serve("/bundles/cars", {200, bundle});
        persistentUrl = server.Url("/img/red.png?t=p&v=3&e=60");
        cachedUrl = server.Url("/note.txt");
        bundleUrl = server.Url("/bundles/cars?v=2");

        auto item = MLoader::GetLoader(persistentUrl, kStored, MLoaderSaveType::PERSISTANT);
        std::shared_ptr<Texture2D> tex;
        item->LoadTexture2D([&](const std::shared_ptr<Texture2D>& t) { tex = t; });
        ASSERT_TRUE(RunUntil([&] { return tex != nullptr; }));
        EXPECT_EQ(tex->Width(), 3);
        EXPECT_EQ(tex->GetPixel(2, 1).r, 1.0f);
        EXPECT_TRUE(item->IsSaved());
        EXPECT_TRUE(MLoader::IsExsist(persistentUrl));
        // The file name comes from the path alone, without the query, and the bytes are stored as
        // they were received.
        EXPECT_EQ(ReadAll(data / "img/red.png"), png);

        auto note = MLoader::GetLoader(cachedUrl, kCached, MLoaderSaveType::CACHE);
        note->Load();
        ASSERT_TRUE(Finish(note));
        EXPECT_EQ(note->state(), MLoaderState::LOADED);
        // The cache tier keeps its files in a folder of its own below XDG_CACHE_HOME.
        EXPECT_EQ(ReadAll(cache / "voxelwreck/note.txt"), "cached");

        auto cars = MLoader::GetLoader(bundleUrl, kStored, MLoaderSaveType::PERSISTANT);
        std::shared_ptr<MAssetBundle> got;
        cars->LoadAssetBundle([&](const std::shared_ptr<MAssetBundle>& b) { got = b; });
        ASSERT_TRUE(RunUntil([&] { return got != nullptr; }));
        // The names come back sorted, not in the order in which they were packed.
        EXPECT_EQ(got->GetAllAssetNames(), (std::vector<std::string>{"blue.txt", "cars/red.txt"}));
    }
    // The server is gone; a new process would start from the files alone.
    MLoader::Clear();
    // Clear has dropped the items and this drops the tree, so what is found from here on can come
    // just from the disk.
    MAssetTreeControl::Reset();
    const auto tree = ReadAll(MAssetTreeControl::FilePath());
    // The e=60 of the URL has reached the tree file.
    EXPECT_NE(tree.find("\"expiration\": 60"), std::string::npos) << tree;

    auto item = MLoader::GetLoader(persistentUrl, kStored, MLoaderSaveType::PERSISTANT);
    item->Load();
    ASSERT_TRUE(Finish(item));
    // Nothing listens on the port any more, so a load that went to the network would end in ERROR.
    EXPECT_EQ(item->state(), MLoaderState::LOADED);
    EXPECT_EQ(item->Bytes(), png);

    auto note = MLoader::GetLoader(cachedUrl, kCached, MLoaderSaveType::CACHE);
    note->Load();
    ASSERT_TRUE(Finish(note));
    EXPECT_EQ(note->Text(), "cached");

    auto cars = MLoader::GetLoader(bundleUrl, kStored, MLoaderSaveType::PERSISTANT);
    std::shared_ptr<MAssetBundle> got;
    cars->LoadAssetBundle([&](const std::shared_ptr<MAssetBundle>& b) { got = b; });
    ASSERT_TRUE(RunUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->LoadAsset("cars/red.txt").value_or(""), "red");
    // Covers the whole test so far: neither the downloads nor the offline loads logged an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Listed in the tree but gone from the disk: the load raises an error
    // (here in the first step, inside Load), and the item is not left
    // downloading for ever.
    fs::remove(data / "img/red.png");
    // The item is forgotten but the tree is not reset, so the image is still listed when its file
    // is missing.
    MLoader::Clear();
    auto lost = MLoader::GetLoader(persistentUrl, kStored, MLoaderSaveType::PERSISTANT);
    EXPECT_THROW(lost->Load(), std::runtime_error);
    EXPECT_EQ(lost->state(), MLoaderState::ERROR);
}

TEST_F(Loader, PathsThatWouldLeaveTheirFolderAreRefusedAndNothingIsWrittenOutside) {
    LoopbackHttpServer server;
    fs::create_directories(cache / "voxelwreck");
    fs::create_directories(dir.path / "outside");
    // The links lead to a folder that is itself below dir.path, so a file written through them
    // would show up in the comparison at the end.
    fs::create_directory_symlink(dir.path / "outside", data / "link");
    fs::create_directory_symlink(dir.path / "outside", cache / "voxelwreck" / "link");
    // The escaped paths leave the folder just when they are decoded: the first becomes
    // /a/../../escape.bin, one level above the folder. Checking the raw text would miss them.
    const std::string escapes[] = {
        "/a/%2e%2e/%2e%2e/escape.bin",  // dot segments hidden behind escapes
        "/%2e%2e%2fescape.bin",         // an escaped slash making a ".." segment
        "/a/%2F%2Fescape.bin",          // an absolute path after the folder
        "/a%5c..%5cescape.bin",         // backslashes
        "/a%00.bin",                    // NUL
        "/C:/escape.bin",               // a drive name
        "/link/escape.bin",             // a symbolic link out of the folder
    };
    // Taken after the folders and links are in place, so any difference later comes from the
    // loads.
    const auto before = FilesBelow(dir.path);
    for (const auto& path : escapes) {
        SCOPED_TRACE(path);
        // A response is ready for each path, so that a loader that did fetch it would have
        // something to write.
        server.Serve(path, {200, "payload"});
        for (auto [target, save] : {std::pair{kStored, MLoaderSaveType::PERSISTANT}, std::pair{kCached, MLoaderSaveType::CACHE}}) {
            log.Clear();
            // Without this the second round would be handed the first round's item for the same
            // path, along with its target and save type, and the cache tier would go untested.
            MLoader::Clear();
            auto item = MLoader::GetLoader(server.Url(path), target, save);
            int calls = 0;
            item->Load([&](auto&) { ++calls; });
            ASSERT_TRUE(Finish(item));
            EXPECT_EQ(item->state(), MLoaderState::ERROR);
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(log.Count(LogLevel::Error, "[MLoader] refused"), 1);
        }
    }
    // Compared over the whole temporary folder, so a stray file counts wherever it lands, inside a
    // tier or beside it.
    EXPECT_EQ(FilesBelow(dir.path), before);
    EXPECT_TRUE(server.Requests().empty()) << "nothing is fetched for a path that cannot be kept";
}

TEST_F(Loader, AnUnreadableAssetTreeIsKeptAsideAndAnEmptyTreeStarts) {
    fs::create_directories(data / "MLoader");
    // It begins with a well-formed entry for /a.bin and then breaks off. The file is refused as a
    // whole: the good entry is not used, and the next check finds nothing.
    const std::string garbage = "{\"/a.bin\": {\"version\": 2}, oops";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(data / "MLoader" / "_at.json") << garbage;

    EXPECT_FALSE(MLoader::IsExsist("http://h/a.bin"));
    // The query above was the first to need the tree, so reading the file, logging and setting it
    // aside all happened inside it.
    EXPECT_EQ(log.Count(LogLevel::Error, "[MAssetTreeControl]"), 1);
    std::vector<fs::path> aside;
    // What follows "unreadable-" is not fixed, so the file is found by the start of its name.
    for (auto& e : fs::directory_iterator(data / "MLoader"))
        if (e.path().filename().string().rfind("_at.json.unreadable-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), garbage);

    LoopbackHttpServer server;
    server.Serve("/a.bin", {200, "new"});
    auto item = MLoader::GetLoader(server.Url("/a.bin?v=5"), kStored, MLoaderSaveType::PERSISTANT);
    item->Load();
    ASSERT_TRUE(Finish(item));
    EXPECT_TRUE(item->IsSaved());
    EXPECT_EQ(ReadAll(aside[0]), garbage) << "the unreadable file is never written over";
    // Makes the next query read the new tree from disk, which proves that the save wrote it there.
    MAssetTreeControl::Reset();
    // Another host and no version in the query: the tree, like the item table, goes by path.
    EXPECT_TRUE(MLoader::IsExsist("http://h/a.bin"));
}

TEST_F(Loader, DisposeStopsARunningLoadAndForgetsTheBytes) {
    LoopbackHttpServer server;
    server.Serve("/a.txt", {200, "text"});
    auto item = MLoader::GetLoader(server.Url("/a.txt"), kUrlOnly, MLoaderSaveType::NONE);
    int calls = 0;
    item->Load([&](auto&) { ++calls; });
    // The download has just begun, and Dispose takes the item straight back to NONE.
    item->Dispose();
    EXPECT_EQ(item->state(), MLoaderState::NONE);
    // A few frames in which a load that had not really stopped could still finish and call the
    // handler.
    runtime.RunFrames(5);
    EXPECT_EQ(calls, 0);
    item->Load([&](auto&) { ++calls; });
    ASSERT_TRUE(Finish(item));
    EXPECT_EQ(item->Text(), "text");
    // Dispose stops the load but keeps the list of waiting handlers. The first one therefore runs
    // along with the second when the new load ends: 0 + 2 = 2.
    EXPECT_EQ(calls, 2) << "a handler that was waiting still gets the item once it is loaded";
    // On a loaded item it drops the content and the loaded state, so the bytes have to be copied
    // before if they are still needed.
    item->Dispose();
    EXPECT_TRUE(item->Bytes().empty());
    EXPECT_FALSE(item->IsLoaded());
}
