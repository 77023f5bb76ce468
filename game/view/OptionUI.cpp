/*
 * Connects the options popup's controls to the player's stored options and sends each change back
 * through UserControl. Awake runs Setting a single time, and Setting passes each control to one of
 * two Wire overloads: the toggle one calls its setter when the value changes, the slider one when
 * a drag ends. Init adapts the popup to the current scene, so it has to run after Instantiate at
 * each opening. Tab changes go through TapSelect, which also records the tab that Init checks.
 */
#include "game/view/OptionUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/MUIManager.h"
#include "game/control/DataControl.h"
#include "game/control/DataStorageControl.h"
#include "game/control/SceneControl.h"
#include "game/control/UserControl.h"
#include "game/view/CustomSlider.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using Kelvo::Control::DataStorageControl;
using Kelvo::Control::UserControl;

namespace {

// The toggle's two faces ("OffMark", "OnMark") follow its value.
void ShowFaces(Engine::Toggle* toggle, bool on) {
    for (Engine::Transform* child : toggle->GetTransform()->Children()) {
        Engine::GameObject* go = child->GetGameObject();
        if (go->Name() == "OnMark") go->SetActive(on);
        else if (go->Name() == "OffMark") go->SetActive(!on);
    }
}

// Shows the stored value; a change that differs from the value before goes to the setter.
void Wire(Engine::Toggle* toggle, bool stored, std::function<void(bool)> setter) {
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(stored);
    ShowFaces(toggle, stored);
    // The last value sits behind a shared pointer, so copies of the handler share it. A
    // notification that repeats it still refreshes the faces but does not reach the setter: with
    // true stored, a further true writes nothing.
    auto last = std::make_shared<bool>(stored);
    Engine::Ref<Engine::Toggle> ref(toggle);
    toggle->OnValueChanged().Add([ref, last, setter = std::move(setter)](bool on) {
        if (ref) ShowFaces(ref.Get(), on);
        if (on == *last) return;
        *last = on;
        setter(on);
    });
}

// Digits enough to tell the range's steps apart.
int Decimals(float span) { return span >= 50 ? 0 : span >= 8 ? 1 : span >= 0.2f ? 2 : 3; }

// The precision comes in as an argument through "%.*f", so 2.5 with two decimals gives "2.50".
// snprintf stops at the buffer's end, so a huge value is cut to 31 characters instead of
// overrunning it.
std::string Format(float value, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    return buf;
}

// The value shown beside a slider: a text named "ValueText" next to it.
Engine::Text* ValueText(Kelvo::CustomSlider* slider) {
    // The text is looked for among the children of the slider's parent. The result is null when
    // the slider has no parent or no sibling has that name, and Wire then leaves the value display
    // out.
    Engine::Transform* row = slider->GetTransform()->Parent();
    if (!row) return nullptr;
    for (Engine::Transform* child : row->Children())
        if (child->GetGameObject()->Name() == "ValueText") return child->GetGameObject()->GetComponent<Engine::Text>();
    return nullptr;
}

void Wire(Kelvo::CustomSlider* slider, const char* name, const Kelvo::Define::MovementLimit& range, float stored,
          bool (*setter)(float), Engine::Object* owner) {
    if (!slider) return;
    // The limits go in before the value, because the value is fitted to the range the slider has
    // at that moment. The other way round, a valid stored value could be cut to the slider's
    // earlier range.
    slider->m_minValue = range.min;
    slider->m_maxValue = range.max;
    slider->SetValueWithoutNotify(stored);
    // An old or edited store may hold a value the slider cannot show; it
    // shows the nearest end and stores that with the next value it passes.
    if (slider->Value() != stored)
        Engine::Log::Warning(std::string("[OptionUI] stored option ") + name + " = " + Format(stored, 4) +
                             " is outside " + Format(range.min, 4) + " to " + Format(range.max, 4) + "; clamped to " +
                             Format(slider->Value(), 4));
    Engine::Ref<Kelvo::CustomSlider> ref(slider);
    if (Engine::Text* text = ValueText(slider)) {
        // The width of the range decides the precision: 0 to 10 spans 10 and gives one decimal,
        // while 0 to 1 spans 1 and gives two.
        const int decimals = Decimals(range.max - range.min);
        Engine::Ref<Engine::Text> shown(text);
        text->SetText(Format(slider->Value(), decimals));
        slider->OnValueChanged().Add([shown, decimals](float v) {
            if (shown) shown->SetText(Format(v, decimals));
        });
    }
    // Only false, the end of a drag, passes the filter, and the setter then reads the slider's
    // value at that moment. Values passed on the way reach the text but not the store. The
    // subscription is tied to the owner, here the popup.
    slider->RxDrag()
        .AsObservable()
        .Where([](const bool& dragging) { return !dragging; })
        .Subscribe([ref, setter](const bool&) {
            if (ref) setter(ref->Value());
        })
        .AddTo(owner);
}

// Makes the neighbouring language current and keeps it as the player's choice.
void StepLanguage(int dir) {
    Engine::LocalizationManager* l = Kelvo::Control::DataControl::Localization();
    if (!l) return;
    if (dir < 0) l->PreviousLanguage();
    else l->NextLanguage();
    // An empty language name is not stored, and neither is a step that ends on the language
    // already saved.
    if (!l->CurrentLanguage().empty() && l->CurrentLanguage() != UserControl::MyOption().Language)
        UserControl::SetLanguage(l->CurrentLanguage());
}

} // namespace

// A selected tab has a white header with black text and a visible page; the others have a grey
// header with white text and a hidden page. Each reference is tested, so a tab may lack a part.
void OptionUI::TapVariable::Select(bool isSelect) {
    if (tapImg) tapImg->m_color = isSelect ? Engine::Color(1, 1, 1, 1) : Engine::Color(0.5f, 0.5f, 0.5f, 1);
    if (tapText) tapText->m_color = isSelect ? Engine::Color(0, 0, 0, 1) : Engine::Color(1, 1, 1, 1);
    if (TapGO) TapGO->SetActive(isSelect);
}

OptionUI* OptionUI::Instantiate() {
    M::MUIItem* item = M::MUIManager::instance()->ShowPopup(kPath, true, true);
    return item ? item->GetGameObject()->GetComponent<OptionUI>() : nullptr;
}

void OptionUI::Init() {
    using Kelvo::Control::SceneType;
    const SceneType scene = Kelvo::Control::SceneControl::CurrentScene();
    if (!m_detailOptionBtn) return;
    // The pooled popup may come back in another scene, so the header is set both ways rather than
    // only hidden. In a scene that is neither of these two it stays as it was.
    if (scene == SceneType::GameScene) {
        m_detailOptionBtn->GetGameObject()->SetActive(true);
    } else if (scene == SceneType::MainScene) {
        m_detailOptionBtn->GetGameObject()->SetActive(false);
        // Its header is gone here, so its page would stand under the other
        // tab's header.
        if (m_currentTap == 1) TapSelect(0);
    }
}

void OptionUI::Awake() {
    MUIItem::Awake();
    // Handlers are added, not replaced. Wiring the same object again would run each handler twice,
    // and one press on a language arrow would then move two languages.
    if (m_wired) return;
    m_wired = true;
    Setting();
}

void OptionUI::Setting() {
    Engine::Ref<OptionUI> self(this);
    if (m_normalOptionBtn) m_normalOptionBtn->OnClick().Add([self] {
        if (self) self->TapSelect(0);
    });
    if (m_detailOptionBtn) m_detailOptionBtn->OnClick().Add([self] {
        if (self) self->TapSelect(1);
    });
    TapSelect(0);

    // The stored options are read here to set the controls at wiring; after that the flow runs
    // from the controls to the store.
    const auto& o = UserControl::MyOption();
    Wire(m_volumeToggle.Get(), o.Volume, &UserControl::SetVolume);
    Wire(m_bgm.Get(), o.BGM, &UserControl::SetBGM);
    Wire(m_shadow.Get(), o.Shadow, &UserControl::SetShadow);
    if (m_languageLeftBtn) m_languageLeftBtn->OnClick().Add([] { StepLanguage(-1); });
    if (m_languageRightBtn) m_languageRightBtn->OnClick().Add([] { StepLanguage(+1); });
    Wire(m_softCollision.Get(), o.SoftCollision, &UserControl::SetSoftCollision);

    // r gives each slider its permitted range and o the player's current value. The name passed
    // along serves only the warning about a value outside the range.
    const auto& r = DataStorageControl::Option();
    Wire(m_gameBulletStartPositionSlider.Get(), "BulletStartPosition", r.BulletStartPosition, o.BulletStartPosition,
         &UserControl::SetBulletStartPosition, this);
    Wire(m_gameBulletLoopIntervalSlider.Get(), "BulletLoopInterval", r.BulletLoopIntervalGuide, o.BulletLoopInterval,
         &UserControl::SetBulletLoopInterval, this);
    Wire(m_gameBulletSpeedSlider.Get(), "BulletSpeed", r.BulletSpeedGuide, o.BulletSpeed, &UserControl::SetBulletSpeed,
         this);
    Wire(m_cameraMoveSlider.Get(), "CameraSpeed", r.CameraMoveGuide, o.CameraSpeed, &UserControl::SetCameraMoveSpeed,
         this);
    Wire(m_cameraZoomSlider.Get(), "CameraZoom", r.CameraZoomGuide, o.CameraZoom, &UserControl::SetCameraZoomSpeed,
         this);
    Wire(m_blockWeightSlider.Get(), "BlockWeight", r.BlockWeightGuide, o.BlockWeight, &UserControl::SetBlockWeight,
         this);

    if (m_closeBtn) m_closeBtn->OnClick().Add([self] {
        if (self) self->Close();
    });
}

void OptionUI::TapSelect(int index) {
    // All tabs are visited, so choosing one also switches the others off: TapSelect(1) with two
    // tabs deselects tab 0 and selects tab 1. An index that matches no tab hides every page.
    for (size_t i = 0; i < m_taps.size(); ++i) m_taps[i].Select(static_cast<int>(i) == index);
    m_currentTap = index;
}
