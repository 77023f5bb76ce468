#pragma once
// MainUI: the main menu screen, a full-screen UI item. It shows the stored
// selection (vehicle name, paint swatch, voxel level, fill mode, map list)
// and turns presses into calls of the main view-model. It keeps no copy of
// the selection: every label follows the stored values by once-per-frame
// observation, so a change made anywhere shows on the next frame.
//
// The buttons and the map list are made once per screen object, before its
// first update (a pooled screen keeps them across visits); Init runs on
// every visit and its observers live until Dispose.
#include "engine/core/Object.h"
#include "framework/ui/MUIItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Button;
class CompositeDisposable;
class Image;
class LocalizedText;
class ScrollRect;
class Selectable;
class Text;
class Toggle;
} // namespace Engine
namespace Kelvo::ViewModel { class MainViewModel; }

namespace Kelvo::View {

class MainUIMapSelectItem;

class MainUI : public M::MUIItem {
    VW_COMPONENT(MainUI)
public:
    static constexpr const char* kPath = "Prefabs/View/UI/MainUI/MainUI";
    // After a press of play passes, presses within this long are ignored.
    static constexpr double kPlayThrottleSeconds = 5.0;

    Engine::Ref<Engine::GameObject> m_defaultGO, m_selectGO, m_overlayGO;
    Engine::Ref<Engine::LocalizedText> m_carName;
    Engine::Ref<Engine::Text> m_voxelLevelValue;
    Engine::Ref<Engine::Toggle> m_voxelSelectFillToggle;
    Engine::Ref<Engine::Image> m_voxelColorValue;
    Engine::Ref<Engine::ScrollRect> m_mapScrollrect;
    Engine::Ref<MainUIMapSelectItem> m_mapItem;
    Engine::Ref<Engine::Button> m_selectEnterBtn;
    Engine::Ref<Engine::Button> m_voxelLevelLeftButton, m_voxelLevelRightButton;
    Engine::Ref<Engine::Button> m_lockColorButton;
    Engine::Ref<Engine::Button> m_voxelColorLeftButton, m_voxelColorRightButton;
    Engine::Ref<Engine::Button> m_leftSelectCar, m_rightSelectCar;
    Engine::Ref<Engine::Button> m_optionBtn;
    // The fill toggle's two faces: the marker sits under the active one.
    Engine::Ref<Engine::GameObject> m_fillHollowMark, m_fillFilledMark;

    Engine::Ref<ViewModel::MainViewModel> m_viewModel;
    std::shared_ptr<Engine::CompositeDisposable> m_rxdisable;

    ViewModel::MainViewModel* MainViewModel() const { return m_viewModel.Get(); }

    // Opens the screen from its template (pooled); null when it cannot.
    static MainUI* Instantiate();
    void Init(ViewModel::MainViewModel* mvm);
    void Dispose() override;
    void OverlaySetting();
    void SelectSetting();
    void DefaultSetting() {}

    // The map entries made for the list, in map order.
    const std::vector<Engine::Ref<MainUIMapSelectItem>>& MapItems() const { return m_mapItems; }

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("m_defaultGO", m_defaultGO);
        v("m_selectGO", m_selectGO);
        v("m_overlayGO", m_overlayGO);
        v("m_carName", m_carName);
        v("m_voxelLevelValue", m_voxelLevelValue);
        v("m_voxelSelectFillToggle", m_voxelSelectFillToggle);
        v("m_voxelColorValue", m_voxelColorValue);
        v("m_mapScrollrect", m_mapScrollrect);
        v("m_mapItem", m_mapItem);
        v("m_selectEnterBtn", m_selectEnterBtn);
        v("m_voxelLevelLeftButton", m_voxelLevelLeftButton);
        v("m_voxelLevelRightButton", m_voxelLevelRightButton);
        v("m_lockColorButton", m_lockColorButton);
        v("m_voxelColorLeftButton", m_voxelColorLeftButton);
        v("m_voxelColorRightButton", m_voxelColorRightButton);
        v("m_leftSelectCar", m_leftSelectCar);
        v("m_rightSelectCar", m_rightSelectCar);
        v("m_optionBtn", m_optionBtn);
        v("m_fillHollowMark", m_fillHollowMark);
        v("m_fillFilledMark", m_fillFilledMark);
    }

protected:
    void Start() override;
    // Pressed controls shrink a little under the finger.
    void Update() override;

private:
    void ShowLockButton(bool locked);
    void ShowFill(bool isFill);

    std::vector<Engine::Ref<MainUIMapSelectItem>> m_mapItems;
    std::vector<Engine::Ref<Engine::Selectable>> m_pressables;
    double m_playPassedAt = -1e9;
};

} // namespace Kelvo::View
