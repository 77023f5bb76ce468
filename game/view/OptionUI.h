#pragma once
// OptionUI: the options popup, opened over the dim from the main menu and
// from the game HUD:
//
//   if (OptionUI* o = OptionUI::Instantiate()) o->Init();
//
// Two tabs: the normal one (sound, music, shadows, language, soft
// collision) and the detail one (firing, camera and block sliders), whose
// header shows only in the game. Every control writes its option through
// UserControl at once; a slider stores its value once, when the finger lets
// go. The screen keeps nothing but the tab it shows: a pooled popup, wired
// once on its first activation, so it reopens on the tab last shown.
#include "engine/core/Object.h"
#include "framework/ui/MUIItem.h"

#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
} // namespace Engine
namespace Kelvo { class CustomSlider; }

class OptionUI : public M::MUIItem {
    VW_COMPONENT(OptionUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/CommonUI/OptionUI";

    // One tab: its header's image and text, and its page.
    struct TapVariable {
        Engine::Ref<Engine::Image> tapImg;
        Engine::Ref<Engine::Text> tapText;
        Engine::Ref<Engine::GameObject> TapGO;

        void Select(bool isSelect);

        template <class V> void Reflect(V& v) {
            v("tapImg", tapImg);
            v("tapText", tapText);
            v("TapGO", TapGO);
        }
    };

    Engine::Ref<Engine::Button> m_normalOptionBtn, m_detailOptionBtn;
    std::vector<TapVariable> m_taps;
    Engine::Ref<Engine::Toggle> m_volumeToggle, m_bgm, m_vibration, m_shadow;
    Engine::Ref<Engine::Button> m_languageLeftBtn, m_languageRightBtn;
    Engine::Ref<Engine::Text> m_language;
    Engine::Ref<Engine::Toggle> m_softCollision;
    Engine::Ref<Kelvo::CustomSlider> m_gameBulletStartPositionSlider, m_gameBulletLoopIntervalSlider,
        m_gameBulletSpeedSlider, m_cameraMoveSlider, m_cameraZoomSlider, m_blockWeightSlider;
    Engine::Ref<Kelvo::CustomSlider> m_LightXSlider, m_LightYSlider;
    // Closes the popup.
    Engine::Ref<Engine::Button> m_closeBtn;

    // The popup over the dim (pooled); null when it cannot be shown.
    static OptionUI* Instantiate();
    // At every opening: the detail tab's header only in the game scene.
    void Init();
    // Wires every control; once per screen object.
    void Setting();
    void TapSelect(int index);
    // The tab shown, -1 before the first selection.
    int CurrentTap() const { return m_currentTap; }

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("m_normalOptionBtn", m_normalOptionBtn);
        v("m_detailOptionBtn", m_detailOptionBtn);
        v("m_taps", m_taps);
        v("m_volumeToggle", m_volumeToggle);
        v("m_bgm", m_bgm);
        v("m_vibration", m_vibration);
        v("m_shadow", m_shadow);
        v("m_languageLeftBtn", m_languageLeftBtn);
        v("m_languageRightBtn", m_languageRightBtn);
        v("m_language", m_language);
        v("m_softCollision", m_softCollision);
        v("m_gameBulletStartPositionSlider", m_gameBulletStartPositionSlider);
        v("m_gameBulletLoopIntervalSlider", m_gameBulletLoopIntervalSlider);
        v("m_gameBulletSpeedSlider", m_gameBulletSpeedSlider);
        v("m_cameraMoveSlider", m_cameraMoveSlider);
        v("m_cameraZoomSlider", m_cameraZoomSlider);
        v("m_blockWeightSlider", m_blockWeightSlider);
        v("m_LightXSlider", m_LightXSlider);
        v("m_LightYSlider", m_LightYSlider);
        v("m_closeBtn", m_closeBtn);
    }

protected:
    void Awake() override;

private:
    bool m_wired = false;
    int m_currentTap = -1;
};
