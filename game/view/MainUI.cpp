/*
 * Keeps the menu in step with the stored selection and sends presses the other way. Start wires
 * the controls and fills the map list once; Init takes the view-model and sets up the observers on
 * each visit, and Dispose ends them. A press on a selection control only calls the view-model, and
 * the labels change when an observer sees a new stored value.
 */
#include "game/view/MainUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizedText.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/MUIManager.h"
#include "game/control/DataStorageControl.h"
#include "game/view/MainUIMapSelectItem.h"
#include "game/view/OptionUI.h"
#include "game/viewmodel/MainViewModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kelvo::View {

using Control::DataStorageControl;

namespace {
// Fetched on every call, so an observer compares the present stored values and not a copy taken in
// Init.
const DataStorageControl::MainData& Main() { return DataStorageControl::MainRP().Value(); }

// Connects a button to a call of the view-model the screen has at the time of the press.
void OnPress(Engine::Button* button, Engine::Ref<MainUI> ui, std::function<void(ViewModel::MainViewModel&)> call) {
    if (!button) return;
    button->OnClick().Add([ui, call = std::move(call)] {
        if (ui && ui->MainViewModel()) call(*ui->MainViewModel());
    });
}
} // namespace

MainUI* MainUI::Instantiate() {
    M::MUIItem* item = M::MUIManager::instance()->AddUI(kPath);
    return item ? item->GetGameObject()->GetComponent<MainUI>() : nullptr;
}

void MainUI::Init(ViewModel::MainViewModel* mvm) {
    m_rxdisable = std::make_shared<Engine::CompositeDisposable>();
    // Button handlers look this up at the time of the press, so the wiring made once in Start
    // follows the view-model of the latest Init.
    m_viewModel = Engine::Ref<ViewModel::MainViewModel>(mvm);
    Engine::Ref<MainUI> self(this);
    auto& bag = *m_rxdisable;

    Engine::Rx::EveryFrameChanges([] { return Main().CarType; })
        .Subscribe([self](Define::CarType car) {
            if (!self) return;
            if (self->m_carName) self->m_carName->SetTranslationName(Engine::EnumName(car));
            // The lock depends on both the chosen vehicle and the purchases, so this observer and
            // the one on the container size both refresh it.
            self->ShowLockButton(!DataStorageControl::IsBuyBlock(car));
        })
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([] { return Main().ColorType; })
        .Subscribe([self](Define::ColorType color) {
            if (!self || !self->m_voxelColorValue) return;
            Engine::Color c = Define::GetColorTypeToColor(color);
            c.a = 1.0f;
            self->m_voxelColorValue->m_color = c;
        })
        .AddTo(bag);
    // The map entries follow the selected map themselves.
    Engine::Rx::EveryFrameChanges([] { return Main().MapType; }).Subscribe([](Define::MapType) {}).AddTo(bag);
    // Only the size is watched: a purchase that adds an entry changes it, and the callback then
    // looks up the current vehicle.
    Engine::Rx::EveryFrameChanges([] { return DataStorageControl::BuyBlockContainer().size(); })
        .Subscribe([self](size_t) {
            if (self) self->ShowLockButton(!DataStorageControl::IsBuyBlock(Main().CarType));
        })
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([] { return Main().VoxelFill; })
        .Subscribe([self](bool isFill) {
            if (self) self->ShowFill(isFill);
        })
        .AddTo(bag);
    Engine::Rx::EveryFrameChanges([] { return Main().VoxelLevel; })
        .Subscribe([self](int32_t level) {
            if (self && self->m_voxelLevelValue) self->m_voxelLevelValue->SetText(std::to_string(level));
        })
        .AddTo(bag);
}

void MainUI::Dispose() {
    if (m_rxdisable) m_rxdisable->Dispose();
    m_rxdisable.reset();
    MUIItem::Dispose();
}

void MainUI::ShowLockButton(bool locked) {
    if (m_lockColorButton) m_lockColorButton->GetGameObject()->SetActive(locked);
}

void MainUI::ShowFill(bool isFill) {
    // Set without notifying; otherwise showing the stored mode would call SelectVoxelFill as if
    // the player had switched the toggle.
    if (m_voxelSelectFillToggle) m_voxelSelectFillToggle->SetIsOnWithoutNotify(isFill);
    if (m_fillHollowMark) m_fillHollowMark->SetActive(!isFill);
    if (m_fillFilledMark) m_fillFilledMark->SetActive(isFill);
}

// Start runs once per screen object, before its first update and after the
// Init of its first opening, so the map entries get the view-model.
void MainUI::Start() {
    OverlaySetting();
    SelectSetting();
    for (auto* go : {m_overlayGO.Get(), m_defaultGO.Get(), m_selectGO.Get()})
        if (go) go->SetActive(true);
    // Gathered after SelectSetting so that the controls in the new map entries shrink under the
    // finger too.
    for (auto* s : GetGameObject()->GetComponentsInChildren<Engine::Selectable>(true)) m_pressables.emplace_back(s);
}

void MainUI::Update() {
    constexpr float kPressedScale = 0.94f;
    // The share of the remaining way covered in this frame, capped at 1 so that a slow frame
    // cannot overshoot. At 60 frames a second k is 0.5, and a press takes the scale from 1 to
    // 0.97, 0.955, 0.9475 and on towards 0.94. Unscaled time keeps this working while game time is
    // slowed or stopped.
    float k = std::min(1.0f, Engine::Time::UnscaledDeltaTime() * 30.0f);
    for (auto& s : m_pressables) {
        if (!s || !s->IsActiveAndEnabled()) continue;
        Engine::Transform* t = s->GetTransform();
        // A control that is not interactable rests at full size even while pressed.
        float target = s->IsPressed() && s->IsInteractable() ? kPressedScale : 1.0f;
        float now = t->LocalScale().x;
        if (now == target) continue;
        // Covering a share of the gap may never quite close it, so within 0.002 the scale snaps to
        // the target and the test above can skip the control from then on.
        float next = std::fabs(target - now) < 0.002f ? target : now + (target - now) * k;
        t->SetLocalScale({next, next, 1.0f});
    }
}

void MainUI::OverlaySetting() {
    if (m_optionBtn) m_optionBtn->OnClick().Add([] {
        if (OptionUI* options = OptionUI::Instantiate()) options->Init();
    });
}

void MainUI::SelectSetting() {
    Engine::Ref<MainUI> self(this);
    if (m_selectEnterBtn)
        m_selectEnterBtn->OnClick().Add([self] {
            if (!self) return;
            double now = Engine::Time::UnscaledTimeAsDouble();
            // A press that passes at 10 s blocks the ones before 15 s. An ignored press leaves
            // m_playPassedAt alone, so repeated tapping does not lengthen the wait.
            if (now - self->m_playPassedAt < kPlayThrottleSeconds) return;
            self->m_playPassedAt = now;
            if (self->MainViewModel()) self->MainViewModel()->LoadGameScene();
        });
    OnPress(m_voxelLevelLeftButton.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SelectVoxelLevel(-1); });
    OnPress(m_voxelLevelRightButton.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SelectVoxelLevel(+1); });
    OnPress(m_voxelColorLeftButton.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SelectVoxelColor(-1); });
    OnPress(m_voxelColorRightButton.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SelectVoxelColor(+1); });
    OnPress(m_lockColorButton.Get(), self, [](ViewModel::MainViewModel& vm) { vm.OnColorAdsAsk(); });
    OnPress(m_leftSelectCar.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SetSelectCar(-1); });
    OnPress(m_rightSelectCar.Get(), self, [](ViewModel::MainViewModel& vm) { vm.SetSelectCar(+1); });
    if (m_voxelSelectFillToggle)
        m_voxelSelectFillToggle->OnValueChanged().Add([self](bool on) {
            if (self && self->MainViewModel()) self->MainViewModel()->SelectVoxelFill(on);
        });

    // Without the entry template or the scroll content only the map list is left out; the buttons
    // above are already wired.
    if (!m_mapItem || !m_mapScrollrect || !m_mapScrollrect->m_content) return;
    Engine::Transform* content = m_mapScrollrect->m_content.Get();
    // Casts the counter to the enum, so MapType must run from 0 without gaps and Cemetery must
    // stay last; a map added after it would get no entry.
    for (int32_t m = 0; m <= static_cast<int32_t>(Define::MapType::Cemetery); ++m) {
        Engine::GameObject* copy = Engine::Instantiate(m_mapItem->GetGameObject(), content);
        Engine::Transform* t = copy->GetTransform();
        t->SetPosition({1, 1, 1});
        t->SetRotation(Engine::Quaternion(1, 0, 0, 0));
        t->SetLocalScale({1, 1, 1});
        auto* item = copy->GetComponent<MainUIMapSelectItem>();
        item->Init(static_cast<Define::MapType>(m), m_viewModel.Get());
        copy->SetActive(true);
        m_mapItems.emplace_back(item);
    }
}

} // namespace Kelvo::View
