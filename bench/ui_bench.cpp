// The UI's cost per frame on the null render backend (no GL): layout,
// text and the overlay build that a rendered frame makes.
//
//   StaticMenu     a main menu of 150 UI objects with 40 labels that does
//                  not change: one frame's UI work (the overlay build of the
//                  render pass and the end-of-frame layout pass)
//   ScaleIn        the 30 frames of a popup with 10 labels scaling in (its
//                  scale changes every frame, as a SCALE transition does),
//                  the first time in the run
//   Paragraph      laying out a 480-character paragraph wrapped at 600 units
// Counters: quads drawn per frame.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using namespace Engine;

namespace {

// Makes the UI objects and counts them, so that BuildMenu can check its totals. Panel and Label
// both go through Node, so one call to Label adds 1 to objects and 1 to labels. The canvas from
// MakeCanvas does not go through Node and is not counted.
struct Builder {
    int objects = 0, labels = 0;
    GameObject* Node(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rt = dynamic_cast<RectTransform*>(go->GetTransform());
        // Both anchors get the same value, a single point in the parent. A caller that wants a
        // stretched rectangle has to move one anchor afterwards, as BuildMenu does for its Content
        // node.
        rt->m_anchorMin = rt->m_anchorMax = anchor;
        rt->m_anchoredPosition = pos;
        rt->m_sizeDelta = size;
        ++objects;
        return go;
    }
    GameObject* Panel(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c = {0.1f, 0.2f, 0.3f, 0.9f}) {
        GameObject* go = Node(name, parent, pos, size);
        go->AddComponent<Image>()->m_color = c;
        return go;
    }
    Text* Label(const std::string& name, GameObject* parent, const std::string& text, int size, Vector2 pos = {0, 0},
                Vector2 box = {300, 60}) {
        GameObject* go = Node(name, parent, pos, box);
        auto* t = go->AddComponent<Text>();
        t->m_text = text;
        t->m_fontSize = size;
        t->m_alignment = TextAnchor::MiddleCenter;
        t->m_raycastTarget = false;
        ++labels;
        return t;
    }
};

GameObject* MakeCanvas(const char* name, int order) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    auto* c = go->AddComponent<Canvas>();
    c->m_sortingOrder = order;
    auto* s = go->AddComponent<CanvasScaler>();
    s->m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s->m_referenceResolution = {1920, 1080};
    s->m_screenMatchMode = ScreenMatchMode::Expand;
    return go;
}

// 150 objects, 40 labels, laid out against 1920 x 1080.
void BuildMenu() {
    Builder b;
    GameObject* root = MakeCanvas("MUICanvas", 32765);
    GameObject* menu = b.Panel("MainUI", root, {0, 0}, {1920, 1080}, {0.05f, 0.05f, 0.1f, 1});
    GameObject* top = b.Panel("TopBar", menu, {0, 480}, {1920, 120});
    b.Label("Title", top, "Voxel Wreck", 64, {0, 0}, {800, 100});
    b.Panel("CoinIcon", top, {700, 0}, {64, 64});
    b.Label("CoinText", top, "12 450", 40, {820, 0}, {200, 60});

    GameObject* side = b.Panel("SideMenu", menu, {-760, 0}, {360, 800});
    auto* v = side->AddComponent<VerticalLayoutGroup>();
    v->m_spacing = 12;
    v->m_childControlWidth = v->m_childForceExpandWidth = true;
    const char* sideNames[] = {"Play", "Vehicle", "Paint", "Level", "Map", "Options", "Unlock all", "Credits"};
    for (const char* n : sideNames) {
        // The {0, 0} position is only a start value, since the layout group places the buttons.
        // Eight of them at 84 units with seven gaps of 12 take 672 + 84 = 756, which fits the
        // panel's 800.
        GameObject* bt = b.Panel(std::string(n) + "Button", side, {0, 0}, {340, 84});
        bt->AddComponent<Button>();
        b.Label("Text", bt, n, 44);
        b.Panel("Icon", bt, {-130, 0}, {56, 56});
    }

    const char* cars[] = {"Sedan", "Hatchback", "Coupé", "Pick-up", "Roadster", "Estate", "Police car", "Bus",
                          "Dump truck", "Tow truck"};
    for (int i = 0; i < 10; ++i) {
        // Five cards a row: i % 5 picks the column and the integer division i / 5 the row. For i =
        // 7 that is column 2 and row 1, so x = -300 + 460 = 160 and y = 250 - 300 = -50.
        GameObject* card = b.Panel(std::string("Car_") + cars[i], menu, {-300 + (i % 5) * 230.0f, 250 - (i / 5) * 300.0f},
                                   {210, 280});
        card->AddComponent<Button>();
        b.Label("Name", card, cars[i], 34, {0, -110}, {200, 50});
        b.Panel("Thumbnail", card, {0, 20}, {180, 160});
        b.Panel("Lock", card, {70, 100}, {40, 40});
        b.Panel("Frame", card, {0, 0}, {210, 280}, {1, 1, 1, 0.2f});
    }

    GameObject* view = b.Panel("MapList", menu, {700, -100}, {420, 600});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = b.Node("Content", view, {0, 0}, {0, 0}, {0, 1});
    auto* crt = dynamic_cast<RectTransform*>(content->GetTransform());
    // Node set both anchors to {0, 1}; moving only the maximum to {1, 1} makes the content span
    // the top edge of the view. With the pivot at the top as well, the height set by the fitter
    // extends downwards.
    crt->m_anchorMax = {1, 1};
    crt->m_pivot = {0.5f, 1};
    auto* cv = content->AddComponent<VerticalLayoutGroup>();
    cv->m_childControlWidth = cv->m_childForceExpandWidth = true;
    content->AddComponent<ContentSizeFitter>()->m_verticalFit = FitMode::PreferredSize;
    scroll->m_content = crt;
    const char* maps[] = {"Park", "Harbour", "Desert", "Snow field", "Night city", "Quarry",
                          "Airfield", "Beach", "Forest", "Old town", "Motorway", "Stadium"};
    for (const char* m : maps) {
        // Twelve rows of 96 units come to 1152 even without spacing, against a view 600 high, so
        // the list is longer than its mask and the benchmark includes rows outside the view.
        GameObject* row = b.Panel(std::string("MapItem_") + m, content, {0, 0}, {400, 96});
        row->AddComponent<Button>();
        b.Label("Text", row, m, 40);
    }

    GameObject* footer = b.Panel("Footer", menu, {0, -480}, {1200, 100});
    auto* h = footer->AddComponent<HorizontalLayoutGroup>();
    h->m_spacing = 16;
    const char* tabs[] = {"Garage", "Missiles", "Colours", "Maps", "Shop", "Help"};
    for (const char* t : tabs) {
        GameObject* tab = b.Panel(std::string(t) + "Tab", footer, {0, 0}, {180, 90});
        Text* l = b.Label("Text", tab, t, 36);
        l->GetGameObject()->AddComponent<ContentSizeFitter>()->m_horizontalFit = FitMode::PreferredSize;
    }
    GameObject* tip = b.Panel("Tip", menu, {0, -360}, {900, 80});
    Text* tipText = b.Label("Text", tip,
                            "Hold a finger still to fire again and again; drag to turn the camera, pinch to zoom.",
                            30, {0, 0}, {880, 80});
    tipText->m_alignment = TextAnchor::UpperLeft;
    b.Label("Version", menu, "v1.0.3", 24, {880, -520}, {140, 30});
    // Dividers up to 150 objects.
    for (int i = 0; b.objects < 149; ++i) b.Panel("Divider" + std::to_string(i), menu, {0, 400 - i * 30.0f}, {1800, 2});
    // Without the dividers there are 122 objects: 5 for background and top bar, 25 for the side
    // menu, 50 for the cars, 26 for the map list, 13 for the footer, 2 for the tip and 1 for the
    // version. The dividers fill the other 27, so an object added above replaces a divider and the
    // totals still hold. A label added there, or more than 149 objects, aborts the run.
    if (b.objects != 149 || b.labels != 40) std::abort();  // + the canvas = 150
}

size_t Quads() {
    std::vector<OverlayDraw> draws;
    UISystem::Get().BuildOverlay(draws, Screen::Width(), Screen::Height());
    size_t n = 0;
    // Four vertices make one quad. The function builds an overlay of its own, so the benchmarks
    // call it outside the timed part.
    for (auto& d : draws) n += d.vertices.size() / 4;
    return n;
}

// One frame's UI work: the render pass builds the overlay, the end of the
// frame runs the layout pass.
void UIFrame() {
    // The overlay is built before the layout pass, so what this layout pass changes is drawn by
    // the next UIFrame.
    RenderSystem::Get().RenderFrame();
    UISystem::Get().EndOfFrame();
}

void StaticMenu(benchmark::State& state) {
    Runtime runtime;
    Screen::SetHeadlessSize(1280, 720);
    RegisterUIComponents();
    BuildMenu();
    UIFrame();  // fonts load, glyphs bake
    for (auto _ : state) UIFrame();
    state.counters["quads"] = static_cast<double>(Quads());
}

void BuildPopup(GameObject*& popup) {
    Builder b;
    GameObject* root = MakeCanvas("MPopupCanvers", 32767);
    popup = b.Panel("OptionUI", root, {0, 0}, {1000, 800});
    const char* names[] = {"Bullet speed", "Firing interval", "Start distance", "Camera move", "Camera zoom",
                           "Block weight", "Soft collision", "Shadows", "Sound volume", "Music"};
    for (int i = 0; i < 10; ++i) b.Label(names[i], popup, names[i], 40, {-200, 350 - i * 75.0f}, {500, 60});
}

// One whole scale-in (0.5 s at 60 frames a second) of a popup opened for
// the first time in the run: a fresh UI whose glyphs are baked at full size
// only. The time is for the 30 frames.
void ScaleIn(benchmark::State& state) {
    Screen::SetHeadlessSize(1280, 720);
    size_t quads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // A new Runtime per iteration keeps anything one scale-in built up in it from making
            // the next one cheaper. The inner block ends while timing is paused, so the teardown
            // is not measured either.
            Runtime runtime;
            RegisterUIComponents();
            GameObject* popup = nullptr;
            BuildPopup(popup);
            // Draws the popup once before its scale is touched and before the clock runs, so
            // first-time work at that size stays out of the result while work caused by the
            // changing scale stays in.
            UIFrame();
            state.ResumeTiming();
            for (int frame = 1; frame <= 30; ++frame) {
                // Goes from 1/30 (about 0.033) in the first frame through 0.5 in frame 15 to 1 in
                // frame 30. Counting from 1 means the popup never has a scale of zero.
                float s = static_cast<float>(frame) / 30.0f;
                popup->GetTransform()->SetLocalScale({s, s, 1});
                UIFrame();
            }
            state.PauseTiming();
            quads = Quads();
        }
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(quads);
}

void Paragraph(benchmark::State& state) {
    Runtime runtime;
    Font* font = UISystem::Get().DefaultFont();
    if (!font) { state.SkipWithError("no font"); return; }
    std::string text;
    while (text.size() < 480) text += "Every cell becomes a small cube that tumbles when a missile hits it. ";
    // The sentence has 69 characters with its trailing space, so seven copies make 483, and the
    // cut to 480 ends the text inside the last "it".
    text.resize(480);
    Text::Settings s;
    s.text = text;
    s.fontSize = 32;
    Rect r{0, 0, 600, 2000};
    for (auto _ : state) benchmark::DoNotOptimize(Text::LayoutIn(s, r, *font));
}

} // namespace

BENCHMARK(StaticMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleIn)->Unit(benchmark::kMillisecond);
BENCHMARK(Paragraph)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
