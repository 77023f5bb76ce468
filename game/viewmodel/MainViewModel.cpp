/*
 * Runs the main menu: a row of vehicle models, a camera that frames the chosen one, the stored
 * choice of vehicle, colour, level and map, and the unlocks offered for an ad. The choice lives in
 * DataStorageControl, and the Select methods only write there. Watchers started by IInit compare
 * the stored vehicle and colour each frame and call OnCar and OnColor on a change, which move the
 * camera and paint the model. The models must exist before the watchers start, since OnCar
 * searches them, and IDispose drops the watchers before the object returns to the pool.
 */
#include "game/viewmodel/MainViewModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/TapGesture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/routine/Waits.h"
#include "engine/rx/Rx.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MCoroutiner.h"
#include "framework/core/MObjectPool.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"
#include "game/manager/AdsControl.h"
#include "game/reader/ClickReader.h"
#include "game/view/AdsPopupUI.h"
#include "game/view/LoadingUI.h"
#include "game/view/MainBlock.h"
#include "game/view/MainUI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Kelvo::ViewModel {

using Control::DataStorageControl;
using CarType = Define::CarType;
using ColorType = Define::ColorType;
using MapType = Define::MapType;

namespace {

// Selection steps through the enum by number, so the vehicles from Car1 to Truck2 must have
// consecutive values. A vehicle added after Truck2 cannot be selected until kLastCar moves;
// kLastMap limits the stored map in the same way.
constexpr int32_t kFirstCar = static_cast<int32_t>(CarType::Car1);
constexpr int32_t kLastCar = static_cast<int32_t>(CarType::Truck2);
constexpr int32_t kMinLevel = 1, kMaxLevel = 5;
constexpr int32_t kLastMap = static_cast<int32_t>(MapType::Cemetery);

const DataStorageControl::MainData& Main() { return DataStorageControl::MainRP().Value(); }

bool IsBigVehicle(CarType car) { return car == CarType::Bus || car == CarType::Truck1 || car == CarType::Truck2; }

// Slab test of a ray against a box; true when it enters the box in front of the origin.
bool RayHitsBox(Engine::Vector3 origin, Engine::Vector3 dir, const Engine::Bounds& b) {
    // tmin and tmax bound the part of the ray that lies inside all slabs checked so far. Since
    // tmin starts at 0, a box behind the origin fails: a slab from -4 to -2 with direction 1 gives
    // tmax -2, below tmin. A box from 2 to 4 gives 2 and 4 and is hit. An origin inside the box
    // counts as a hit too.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        float lo = b.center[a] - b.extents[a], hi = b.center[a] + b.extents[a];
        // A ray almost parallel to this slab would divide by nearly zero. It stays at its origin's
        // coordinate on this axis, so it either misses the box or the axis sets no limit.
        if (std::fabs(dir[a]) < 1e-8f) {
            if (origin[a] < lo || origin[a] > hi) return false;
            continue;
        }
        float t0 = (lo - origin[a]) / dir[a], t1 = (hi - origin[a]) / dir[a];
        if (t0 > t1) std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        if (tmin > tmax) return false;
    }
    return true;
}

// The camera stands back in proportion to the model: its length seen at an
// angle plus its height; the template frames the first car (2.56).
constexpr float kFramedSize = 2.56f;
float FramingScale(const View::MainBlock& block) {
    if (!block.m_renderer) return 1.0f;
    Engine::Vector3 e = block.m_renderer->GetBounds().extents;
    // Extents are half sizes. With extents 1, 0.5 and 2 the sum is 2 + 1 = 3, and 3 / 2.56 gives a
    // scale of about 1.17. The clamp keeps very small or large models from bringing the camera too
    // near or too far.
    return std::clamp((std::max(e.x, e.z) + 2.0f * e.y) / kFramedSize, 0.75f, 3.0f);
}

} // namespace

void MainViewModel::Awake() {
    if (m_camera) {
        // Position and angle are taken before anything here changes them. LateUpdate and OnCar
        // work from these base values, so repeated changes do not add up.
        m_cameraBase = m_camera->GetTransform()->LocalPosition();
        m_baseFieldOfView = m_camera->m_fieldOfView;
    }
}

void MainViewModel::LateUpdate() {
    if (!m_camera || m_baseFieldOfView <= 0) return;
    constexpr float kWide = 16.0f / 9.0f;
    float aspect = m_camera->Aspect();
    float fov = m_baseFieldOfView;
    // On a screen narrower than 16:9 the vertical angle grows so that the width in view stays that
    // of 16:9. A base of 60 degrees at 4:3 gives tan(30) * 1.778 / 1.333 = 0.77, which is about 75
    // degrees. Wider screens keep the base angle.
    if (aspect > 0 && aspect < kWide) {
        float half = std::tan(glm::radians(m_baseFieldOfView) * 0.5f) * kWide / aspect;
        fov = glm::degrees(2.0f * std::atan(half));
    }
    m_camera->m_fieldOfView = fov;
}

Engine::Vector3 MainViewModel::PivotTarget(const View::MainBlock& block) {
    Engine::Vector3 p = block.GetTransform()->Position();
    // Big vehicles get a fixed pivot height and depth and take only x from the model; the others
    // are viewed around a point at height 0 at their own depth.
    if (IsBigVehicle(block.CarType())) return {p.x, 1.0f, -1.0f};
    return {p.x, 0.0f, p.z};
}

// ------------------------------------------------------------------ lifecycle

Engine::Routine MainViewModel::IInit() {
    co_yield CreateMainBlock();

    m_mainui = Engine::Ref<View::MainUI>(View::MainUI::Instantiate());
    if (m_mainui) m_mainui->Init(this);
    else Engine::Log::Error("[MainViewModel] the menu screen '" + std::string(View::MainUI::kPath) + "' did not open");

    ClampStoredSelection();
    // A step of zero still passes through the clamp, so a stored NONE or a vehicle outside the
    // range becomes a selectable one before the watchers first read it.
    SetSelectCar(0);

    m_rxdisable = std::make_shared<Engine::CompositeDisposable>();
    Engine::Ref<MainViewModel> self(this);
    // Polling the store catches every change of vehicle, whichever path made it, and needs no
    // notification from the writer. SelectVoxelColor relies on the same for the colour, which it
    // writes straight into the stored value.
    Engine::Rx::EveryFrameChanges([] { return Main().CarType; })
        .Subscribe([self](CarType car) { if (self) self->OnCar(car); })
        .AddTo(*m_rxdisable);
    Engine::Rx::EveryFrameChanges([] { return Main().ColorType; })
        .Subscribe([self](ColorType color) { if (self) self->OnColor(color); })
        .AddTo(*m_rxdisable);
    Engine::Rx::EveryFrame()
        .Select([](int) { return Control::UserControl::MyOption().Shadow; })
        .DistinctUntilChanged()
        .Subscribe([self](bool on) {
            if (self && self->m_light)
                self->m_light->m_shadows = on ? Engine::LightShadows::Hard : Engine::LightShadows::None;
        })
        .AddTo(*m_rxdisable);

    co_yield Engine::WaitForEndOfFrame();
}

Engine::Routine MainViewModel::CreateMainBlock() {
    // A view-model reused from the pool keeps the row it built before; without this test a second
    // IInit would spawn another set on top of it.
    if (m_mainblocks) co_return;
    m_mainblocks.emplace();
    std::vector<ScriptableObj::CarModelData> models = Control::DataControl::CarModelsInOrder();
    for (size_t i = 0; i < models.size(); ++i) {
        View::MainBlock* source = models[i].VoxelBlock.Get();
        if (!source) {
            Engine::Log::Error("[MainViewModel] the vehicle table has no showroom model for " +
                               std::string(Engine::EnumName(models[i].m_carType)));
            continue;
        }
        Engine::GameObject* go = MObjectPool::Spawn(source->GetGameObject(), m_carContent.Get());
        Engine::Transform* t = go->GetTransform();
        t->SetLocalScale({1, 1, 1});
        // The place comes from the table index, so an entry skipped for want of a model leaves a
        // gap: the third entry stands at 2 * kModelSpacing even if the second is missing.
        t->SetLocalPosition({static_cast<float>(i) * kModelSpacing, 0, 0});
        t->SetLocalEulerAngles({0, 90, 0});
        auto* block = go->GetComponent<View::MainBlock>();
        block->PositionSync();
        // A spawned model may already carry these components, so each is added only when absent.
        // The type is set only on a reader created here; one that was already there keeps its own.
        auto* tap = go->GetComponent<Engine::TapGesture>();
        if (!tap) tap = go->AddComponent<Engine::TapGesture>();
        auto* reader = go->GetComponent<Reader::ClickReader>();
        if (!reader) {
            reader = go->AddComponent<Reader::ClickReader>();
            reader->m_type = block->CarType();
        }
        WatchTaps(*reader, *block);
        m_mainblocks->emplace_back(block);
    }
    co_yield nullptr;
}

// A tap counts for a model when the ray through it from the menu camera
// meets the model's box; a tapped neighbour becomes the selection.
void MainViewModel::WatchTaps(Reader::ClickReader& reader, View::MainBlock& block) {
    Engine::Ref<MainViewModel> self(this);
    Engine::Ref<View::MainBlock> model(&block);
    if (reader.m_tap)
        reader.m_tap->SetHitTest([self, model](Engine::Vector2 screen) {
            // A missing object or a switched-off menu camera counts as no hit. The box is read at
            // the time of the tap, so it matches where the model stands then.
            if (!self || !self->m_camera || !model || !model->m_renderer) return false;
            Engine::Camera* cam = self->m_camera.Get();
            if (!cam->IsActiveAndEnabled()) return false;
            return RayHitsBox(cam->GetTransform()->Position(), cam->ScreenPointToDirection(screen),
                              model->m_renderer->GetBounds());
        });
    reader.CallbackCarType = [self](Reader::ClickReader* r) {
        if (self) self->OnModelTapped(r);
    };
}

void MainViewModel::OnModelTapped(Reader::ClickReader* reader) {
    // The tap becomes a relative step, so it takes the same clamped path as any other change: with
    // vehicle 2 stored, a tap on vehicle 5 gives +3. A tap on the current one gives 0 and writes
    // nothing.
    int32_t step = static_cast<int32_t>(reader->CarType()) - static_cast<int32_t>(Main().CarType);
    if (step != 0) SetSelectCar(step);
}

void MainViewModel::ClampStoredSelection() {
    const auto& d = Main();
    std::string clamped;
    auto note = [&clamped](const std::string& what) { clamped += (clamped.empty() ? "" : ", ") + what; };
    int32_t car = static_cast<int32_t>(d.CarType);
    // The vehicle is only reported here; SetSelectCar(0), which IInit calls next, writes the
    // clamped value. NONE is accepted without a warning.
    if (car < static_cast<int32_t>(CarType::NONE) || car > kLastCar)
        note("vehicle " + std::to_string(car) + " -> " + std::to_string(std::clamp(car, kFirstCar, kLastCar)));
    if (d.VoxelLevel < kMinLevel || d.VoxelLevel > kMaxLevel) {
        int32_t level = std::clamp(d.VoxelLevel, kMinLevel, kMaxLevel);
        // The message is built before the write, because d refers to the stored data and could
        // show the new level afterwards. A stored level 9 is reported as "level 9 -> 5".
        note("level " + std::to_string(d.VoxelLevel) + " -> " + std::to_string(level));
        DataStorageControl::SetMainLevel(level);
    }
    int32_t map = static_cast<int32_t>(d.MapType);
    if (map < 0 || map > kLastMap) {
        int32_t fixed = std::clamp(map, 0, kLastMap);
        note("map " + std::to_string(map) + " -> " + std::to_string(fixed));
        DataStorageControl::SetMainMap(static_cast<MapType>(fixed));
    }
    if (!clamped.empty()) Engine::Log::Warning("[MainViewModel] stored selection out of range, clamped: " + clamped);
}

Engine::Routine MainViewModel::IDispose() {
    Control::SceneControl::LoadingUI = Engine::Ref<View::LoadingUI>(View::LoadingUI::Instantiate());
    co_yield Engine::WaitForSeconds(1.0f);

    // The watchers go first, so that no change of vehicle or colour reaches the view-model while
    // its screen closes and it returns to the pool.
    if (m_rxdisable) m_rxdisable->Dispose();
    m_rxdisable.reset();
    if (m_mainui) m_mainui->Dispose();
    MObjectPool::Recycle(GetGameObject());
    co_yield Engine::WaitForEndOfFrame();
}

void MainViewModel::LoadGameScene() {
    if (Main().CarType == CarType::NONE) return;
    Engine::Ref<MainViewModel> self(this);
    Engine::Rx::FromRoutine([self]() -> Engine::Routine { return self->IDispose(); })
        .Subscribe({}, {}, [] {
            // This runs once IDispose has finished. The scene load is handed over as the ad call's
            // callback and runs on MCoroutiner, since the view-model is already recycled.
            Manager::AdsControl::instance()->ShowInterstitial([] {
                M::MCoroutiner::StartCoroutine(Control::SceneControl::ILoadAddtiveActionScene(Control::SceneType::GameScene),
                                               nullptr, true);
            });
        });
}

// ------------------------------------------------------------------ selection

void MainViewModel::OnCar(CarType selectCar) {
    // Cleared before the search, so that when no model stands for this vehicle, OnColor does not
    // paint the one chosen earlier.
    m_catchBlock = {};
    if (m_mainblocks)
        for (auto& b : *m_mainblocks)
            if (b && b->CarType() == selectCar) {
                m_catchBlock = b;
                break;
            }
    if (m_catchBlock && m_cameraPivot) {
        // A quick second selection can arrive while the last move is still running; without the
        // kill, two tweens would pull the pivot to different places.
        if (m_pivotTween) m_pivotTween->Kill();
        m_pivotTween = Engine::Tweens::Move(m_cameraPivot.Get(), PivotTarget(*m_catchBlock), kPivotSeconds, false);
    }
    if (m_catchBlock && m_camera) {
        if (m_cameraTween) m_cameraTween->Kill();
        // The scale applies to the base position and not to the current one, so a factor of 1.5
        // means 1.5 times the template's distance however many vehicles were shown before.
        m_cameraTween = Engine::Tweens::LocalMove(m_camera->GetTransform(), m_cameraBase * FramingScale(*m_catchBlock),
                                                  kPivotSeconds, false);
    }

    const std::vector<ColorType>* colors = Define::GetPassibleCarColorTypes(selectCar);
    // An owned vehicle starts on its saved colour: if that is third in the list, the index becomes
    // 2. The police car and vehicles not yet owned start at index 0. SelectVoxelColor uses this
    // index on Define::TempColorTypes(), so both lists must have the same order.
    if (DataStorageControl::IsBuyBlock(selectCar) && selectCar != CarType::Policecar && colors) {
        ColorType stored = DataStorageControl::BuyBlockContainer()[selectCar];
        for (size_t i = 0; i < colors->size(); ++i)
            if ((*colors)[i] == stored) m_carColorTempIndex = static_cast<int32_t>(i);
    } else {
        m_carColorTempIndex = 0;
    }
    // A step of zero writes the colour at the index just set; the colour watcher then takes it to
    // OnColor.
    SelectVoxelColor(0);
}

void MainViewModel::OnColor(ColorType selectColor) {
    // The colour is saved even when no model is there to paint.
    if (m_catchBlock) m_catchBlock->SetColor(selectColor);
    DataStorageControl::SaveCurrentCarAndColor(Main().CarType, selectColor);
}

void MainViewModel::SetSelectCar(int32_t index) {
    // There is no wrap-around: +1 on Truck2 stays on Truck2. Only the store changes here, and the
    // camera and model follow through the watcher.
    int32_t car = std::clamp(static_cast<int32_t>(Main().CarType) + index, kFirstCar, kLastCar);
    DataStorageControl::SetMainCurrentCarIndex(car);
}

void MainViewModel::SelectVoxelLevel(int32_t index) {
    DataStorageControl::SetMainLevel(std::clamp(Main().VoxelLevel + index, kMinLevel, kMaxLevel));
}

void MainViewModel::SelectVoxelColor(int32_t index) {
    const std::vector<ColorType>& colors = Define::TempColorTypes();
    if (colors.empty()) return;
    m_carColorTempIndex = std::clamp(m_carColorTempIndex + index, 0, static_cast<int32_t>(colors.size()) - 1);
    // OnColor is not called from here; the watcher in IInit sees the new value, paints the model
    // and saves the pair.
    DataStorageControl::MainRP().MutableValue().ColorType = colors[static_cast<size_t>(m_carColorTempIndex)];
}

void MainViewModel::SelectMap(MapType map) { DataStorageControl::SetMainMap(map); }

void MainViewModel::SelectVoxelFill(bool isfill) { DataStorageControl::SetMainFill(isfill); }

// ------------------------------------------------------------------ unlocks

void MainViewModel::OnColorAdsAsk() {
    View::AdsPopupUI* popup = View::AdsPopupUI::Instantiate();
    if (!popup) return;
    Engine::Ref<MainViewModel> self(this);
    popup->Init(std::string(Engine::EnumName(Main().CarType)), Define::ColorLock(), [self] {
        if (self) self->RewardColorUnlock();
    });
}

void MainViewModel::OnMapAdsAsk(MapType map) {
    View::AdsPopupUI* popup = View::AdsPopupUI::Instantiate();
    if (!popup) return;
    Engine::Ref<MainViewModel> self(this);
    // The map is captured by value, so the reward unlocks the map the player was asked about.
    popup->Init(std::string(Engine::EnumName(map)), Define::BlockLock(), [self, map] {
        if (self) self->RewardMapUnlock(map);
    });
}

void MainViewModel::RewardColorUnlock() {
    CarType car = Main().CarType;
    const std::vector<ColorType>* colors = Define::GetPassibleCarColorTypes(car);
    if (!colors || colors->empty()) return;
    // The vehicle is stored with the first colour of its list, which OnCar then finds as the saved
    // one.
    DataStorageControl::SaveAddCarAndColor(car, colors->front());
    // Called directly because the stored vehicle has not changed, so its watcher would not fire
    // and the colour index would stay as it was.
    OnCar(car);
}

// This adds the map to the unlocked ones without selecting it; selection goes through SelectMap.
void MainViewModel::RewardMapUnlock(MapType map) { DataStorageControl::SaveAddMap(map); }

} // namespace Kelvo::ViewModel
