#pragma once
// GameUI: the heads-up display of a game. It shows the missile kind and its
// colour between their arrows (with a lock mark while the kind's colours
// are locked), the zoom while the player pinches, the buttons that put back
// what was changed (unpaint, clear the loose voxels, set off the mines, and
// a row of observer buttons for the camera, the whole model, the effects
// and the mines), and the buttons for the options and the way back to the
// menu. It keeps no game state: it observes the controllers and calls them.
//
// A pooled full-screen item. The buttons are wired once, when the HUD object
// first becomes active, and live as long as it; Init runs at every game and
// its observers (m_rxDisable) live until Dispose. Only its controls take
// touches: everywhere else a finger reaches the game.
#include "engine/core/Object.h"
#include "framework/ui/MUIItem.h"
#include "game/common/Define.h"

#include <memory>

namespace Engine {
class Button;
class CanvasGroup;
class CompositeDisposable;
class GameObject;
class Image;
class LocalizedText;
class RectTransform;
class Text;
} // namespace Engine
namespace Kelvo::ViewModel { class GameViewModel; }

class GameUIButton;

namespace Kelvo::View {

class GameUI : public M::MUIItem {
    VW_COMPONENT(GameUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/GameUI/GameUI";
    // After a press of the way back passes, presses in this many frames are ignored.
    static constexpr int kBackThrottleFrames = 5;

    Engine::Ref<Engine::Button> m_mainMoveSceneBtn;
    Engine::Ref<Engine::Button> m_optionBtn;
    Engine::Ref<Engine::Text> m_voxelActiveCountText;
    Engine::Ref<GameUIButton> m_tempButton;
    Engine::Ref<Engine::RectTransform> m_rectHorizontalGameUI;
    Engine::Ref<Engine::Button> m_colorResetBtn;
    Engine::Ref<Engine::Button> m_activeVoxelResetBtn;
    Engine::Ref<Engine::Button> m_mineExplosionBtn;
    Engine::Ref<Engine::CanvasGroup> m_zoomCanvasGroup;
    Engine::Ref<Engine::RectTransform> m_zoomImg;
    Engine::Ref<Engine::Text> m_zoomText;
    Engine::Ref<Engine::LocalizedText> m_lltMissilename;
    Engine::Ref<Engine::Button> m_missileSelectRight, m_missileSelectLeft;
    Engine::Ref<Engine::Image> m_colorImg;
    Engine::Ref<Engine::Button> m_colorLeftBtn, m_colorRightBtn;
    Engine::Ref<Engine::GameObject> m_colorLockGO;

    // Opens the HUD from its template (pooled); null when it cannot.
    static GameUI* Instantiate();
    void Init(ViewModel::GameViewModel* gvm);
    void Dispose() override;

    void ButtonInit();
    void ObserverInit();
    void ZoomViewer();
    void ObserverButtonCreate(Define::IconType type);
    void ObsaverButtonRemove(Define::IconType type);
    void ObserverButtonReset();
    void ObserverButtonClickHandler(Define::IconType type);

    // The zoom text for a ratio of the zoom to the farthest zoom: "00" then "%".
    static std::string ZoomPercent(float ratio);

    ViewModel::GameViewModel* Gvm() const { return m_gameViewModel.Get(); }

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("m_mainMoveSceneBtn", m_mainMoveSceneBtn);
        v("m_optionBtn", m_optionBtn);
        v("m_voxelActiveCountText", m_voxelActiveCountText);
        v("m_tempButton", m_tempButton);
        v("m_rectHorizontalGameUI", m_rectHorizontalGameUI);
        v("m_colorResetBtn", m_colorResetBtn);
        v("m_activeVoxelResetBtn", m_activeVoxelResetBtn);
        v("m_mineExplosionBtn", m_mineExplosionBtn);
        v("m_zoomCanvasGroup", m_zoomCanvasGroup);
        v("m_zoomImg", m_zoomImg);
        v("m_zoomText", m_zoomText);
        v("m_lltMissilename", m_lltMissilename);
        v("m_missileSelectRight", m_missileSelectRight);
        v("m_missileSelectLeft", m_missileSelectLeft);
        v("m_colorImg", m_colorImg);
        v("m_colorLeftBtn", m_colorLeftBtn);
        v("m_colorRightBtn", m_colorRightBtn);
        v("m_colorLockGO", m_colorLockGO);
    }

protected:
    void Awake() override;

private:
    void ShowButton(Engine::Button* button, bool shown);
    void FadeZoom(float alpha);

    Engine::Ref<ViewModel::GameViewModel> m_gameViewModel;
    std::unique_ptr<Engine::CompositeDisposable> m_rxDisable;
    // The wiring made at the first activation, for the HUD object's life.
    std::unique_ptr<Engine::CompositeDisposable> m_rxLife;
    bool m_wired = false;
};

} // namespace Kelvo::View
