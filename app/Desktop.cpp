/*
 * Connects the window's keys to their actions and keeps the little state those leave running
 * between frames. SetUpDesktopWindow sets the title and icon and installs a key handler, which
 * switches full screen, saves a screenshot and announces it with ShowNotice, or passes Escape to
 * BackOrOptions. A notice and a scripted click both outlive the key press that started them, so
 * they are held in the file-level g_notice, g_noticeUntil and g_click. TickDesktop ends both and
 * has to run every frame: without it a notice would stay up, and a finished click would keep
 * Escape from opening the options again.
 */
#include "app/Desktop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/MUIManager.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace VoxelWreck {

namespace fs = std::filesystem;

namespace {
// With HOME unset or empty this is the current directory, so the paths built on it become relative
// rather than starting at the root.
fs::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path(".");
}

// XDG_PICTURES_DIR="$HOME/Pictures" (the only forms the file takes: a path
// relative to $HOME, or absolute).
fs::path FromUserDirs() {
    // The first XDG_PICTURES_DIR line with a usable value wins. A value that is neither under
    // $HOME nor absolute is passed over and the search goes on. A missing file simply yields no
    // lines, and the empty path returned then makes PicturesFolder use its default.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path file = (config && *config ? fs::path(config) : Home() / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        // The quotes go first, since the tests below look at the first character of the value
        // itself: "$HOME/Pics" in quotes becomes $HOME/Pics, then /Pics, then Pics, which is
        // joined to the home folder. With its slash left on, the rest would be an absolute path
        // and replace the home folder in the join.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            std::string rest = v.substr(5);
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            // "$HOME/" alone means no pictures folder of its own.
            return rest.empty() ? fs::path() : Home() / rest;
        }
        if (!v.empty() && v.front() == '/') return v;
    }
    return {};
}

Engine::Ref<Engine::GameObject> g_notice;
// In unscaled game time, and meaningful only while g_notice is set.
double g_noticeUntil = 0;
// Not owned here: the input system holds the source. While this is set, BackOrOptions starts no
// second click.
Engine::ScriptedInput* g_click = nullptr;  // Escape's click on the options button, while it plays

// The object is created with a RectTransform in place of a plain Transform, which the casts in
// ShowNotice rely on. A null parent makes a root. The layer is left alone when no "UI" layer is
// defined.
Engine::GameObject* UIRect(const char* name, Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(name);
    if (parent) go->GetTransform()->SetParent(parent, false);
    int ui = Engine::Layers::NameToLayer("UI");
    if (ui >= 0) go->SetLayer(ui);
    return go;
}
} // namespace

// A path as a user reads it: "~/Pictures/..." under the home folder.
static std::string Shown(const fs::path& file) {
    std::string s = file.string(), home = Home().string();
    // The added slash keeps the match to whole folder names: with home /home/u, /home/u/a.png
    // becomes ~/a.png, but /home/user2/a.png stays as it is. The length test leaves out "/" and
    // the "." fallback, where a tilde would shorten nothing.
    if (home.size() > 1 && s.rfind(home + "/", 0) == 0) return "~" + s.substr(home.size());
    return s;
}

fs::path PicturesFolder() {
    fs::path p = FromUserDirs();
    return p.empty() ? Home() / "Pictures" : p;
}

fs::path NewScreenshotName(const fs::path& folder) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &tm);
    std::string base = std::string("Voxel Wreck ") + stamp;
    fs::path file = folder / (base + ".png");
    // Seconds are the finest part of the stamp, so two pictures taken within one second meet here
    // and the second gets " (2)".
    for (int n = 2; fs::exists(file); ++n) file = folder / (base + " (" + std::to_string(n) + ").png");
    return file;
}

fs::path SaveScreenshotToPictures(int width, int height, std::string& error) {
    fs::path folder = PicturesFolder();
    std::error_code ec;
    // The error_code form reports failure instead of throwing out of the key handler. A folder
    // that already exists is no error.
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder '" + folder.string() + "': " + ec.message();
        return {};
    }
    fs::path file = NewScreenshotName(folder);
    if (!Engine::RenderSystem::Get().SaveScreenshot(file.string(), width, height, error)) return {};
    return file;
}

void ShowNotice(const std::string& text, float seconds) {
    // The old notice goes before the new one is built, so two never overlap and the time set below
    // belongs to the one on screen.
    if (g_notice) Engine::Destroy(g_notice.Get());
    Engine::GameObject* root = UIRect("Notice", nullptr);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->m_renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    canvas->m_sortingOrder = 41000;  // over the ads too
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->m_uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    scaler->m_referenceResolution = Engine::Vector2(1920, 1080);
    scaler->m_screenMatchMode = Engine::ScreenMatchMode::Expand;
    // Keeps the notice up for its full time when a scene loads meanwhile, as when leaving a game
    // for the menu.
    Engine::DontDestroyOnLoad(root);
    // A dark band at the bottom with the line on it; it takes no touches.
    Engine::GameObject* band = UIRect("NoticeBand", root->GetTransform());
    auto* rt = dynamic_cast<Engine::RectTransform*>(band->GetTransform());
    // Both anchors and the pivot sit at the middle of the bottom edge, so the band stays centred
    // at any width, 40 units up, in the units of the 1920 x 1080 layout.
    rt->m_anchorMin = {0.5f, 0};
    rt->m_anchorMax = {0.5f, 0};
    rt->m_pivot = {0.5f, 0};
    rt->m_anchoredPosition = {0, 40};
    rt->m_sizeDelta = {1400, 72};
    auto* img = band->AddComponent<Engine::Image>();
    img->m_color = Engine::Color(0, 0, 0, 0.7f);
    img->m_raycastTarget = false;
    Engine::GameObject* label = UIRect("NoticeText", band->GetTransform());
    auto* lrt = dynamic_cast<Engine::RectTransform*>(label->GetTransform());
    lrt->m_anchorMin = {0, 0};
    lrt->m_anchorMax = {1, 1};
    // The anchors stretch the label over the band, so the size is a difference from it: 1400 - 40
    // leaves 1360 units for the text.
    lrt->m_sizeDelta = {-40, 0};
    auto* t = label->AddComponent<Engine::Text>();
    t->m_text = text;
    t->m_fontSize = 32;
    t->m_color = Engine::Color(1, 1, 1, 1);
    t->m_alignment = Engine::TextAnchor::MiddleCenter;
    t->m_raycastTarget = false;
    g_notice = root;
    // Unscaled time, so that a paused or slowed game does not hold the notice up.
    g_noticeUntil = Engine::Time::UnscaledTimeAsDouble() + seconds;
}

void TickDesktop() {
    // The source is removed only once the click has played out, because its events are delivered
    // over several polls. The pointer is cleared with it, as it must not be used after the
    // removal.
    if (g_click && g_click->Finished()) {
        Engine::InputSystem::Get().RemoveSource(g_click);
        g_click = nullptr;
    }
    if (g_notice && Engine::Time::UnscaledTimeAsDouble() >= g_noticeUntil) {
        Engine::Destroy(g_notice.Get());
        g_notice = nullptr;
    }
}

void BackOrOptions() {
    if (M::MUIManager::instance())
        if (M::MUIItem* top = M::MUIManager::currentPopup()) {
            M::MUIManager::instance()->Close(top);
            return;
        }
    // The options open from the screen's own options button (the menu's
    // and the HUD's are both "OptionButton"); a click as a player's.
    std::string why;
    // Nothing happens while an earlier click still plays, or when the screen has no such button to
    // resolve. The reason in why is dropped, since Escape on such a screen is no error.
    if (g_click || !Engine::InputSystem::Get().ResolvePath("OptionButton", why)) return;
    auto click = std::make_unique<Engine::ScriptedInput>();
    click->Click(Engine::Time::UnscaledTimeAsDouble(), "OptionButton");
    // The raw pointer is taken before the move hands the source over, as click is empty
    // afterwards.
    g_click = click.get();
    Engine::InputSystem::Get().AddSource(std::move(click));
}

void SetUpDesktopWindow(Engine::Window& window) {
    window.SetTitle("Voxel Wreck");
    std::string error;
    if (auto icon = Engine::Texture2D::LoadPng(Engine::Resources::FullPath("UI/AppIcon.png"), error)) {
        // Textures keep rows bottom first; the window wants them top first.
        const auto& px = icon->RawPixels();
        int w = icon->Width(), h = icon->Height();
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Output row y reads source row h - 1 - y: with a height of 4, row 0 comes from
                // row 3.
                const auto& c = px[static_cast<size_t>((h - 1 - y) * w + x)];
                uint8_t* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
            }
        window.SetIcon(rgba.data(), w, h);
    } else {
        // A missing icon costs only this warning; the keys below are set up all the same.
        Engine::Log::Warning("no window icon: " + error);
    }
    // The handler holds the window by reference, so the window must stay in place for as long as
    // the handler can be called.
    window.SetKeyHandler([&window](Engine::Window::Key key) {
        switch (key) {
        case Engine::Window::Key::ToggleFullscreen:
            window.SetFullscreen(!window.IsFullscreen());
            return;
        case Engine::Window::Key::Screenshot: {
            std::string why;
            // The picture is taken before its notice is built, so it never shows the notice
            // announcing it. An empty path is the sign of failure, with the reason in why.
            fs::path file = SaveScreenshotToPictures(window.Width(), window.Height(), why);
            if (file.empty()) {
                Engine::Log::Error("cannot save the screenshot: " + why);
                ShowNotice("Screenshot not saved: " + why);
            } else {
                ShowNotice("Screenshot saved: " + Shown(file));
            }
            return;
        }
        case Engine::Window::Key::Back:
            BackOrOptions();
            return;
        }
    });
}

} // namespace VoxelWreck
