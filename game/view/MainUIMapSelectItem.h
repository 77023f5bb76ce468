#pragma once
// MainUIMapSelectItem: one entry of the main menu's map list: thumbnail,
// localized name, lock mark while the map is locked, selection mark while
// it is the selected map. A press selects an unlocked map and offers the
// rewarded unlock for a locked one. Its observers live as long as the entry.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/Define.h"

namespace Engine {
class Button;
class GameObject;
class LocalizedText;
class RawImage;
} // namespace Engine
namespace Kelvo::ViewModel { class MainViewModel; }

namespace Kelvo::View {

class MainUIMapSelectItem : public Engine::Behaviour {
    VW_COMPONENT(MainUIMapSelectItem)
public:
    Engine::Ref<Engine::RawImage> m_img;
    Engine::Ref<Engine::LocalizedText> m_title;
    Engine::Ref<Engine::GameObject> m_lockGO;
    Engine::Ref<Engine::GameObject> m_selectGO;
    Engine::Ref<Engine::Button> m_btn;
    Define::MapType m_mapType = Define::MapType::Defalut;
    Engine::Ref<ViewModel::MainViewModel> m_mainViewModel;

    void Init(Define::MapType map, ViewModel::MainViewModel* viewModel);
    void OnClick();
    void Refresh(Define::MapType mainMap);

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_img", m_img);
        v("m_title", m_title);
        v("m_lockGO", m_lockGO);
        v("m_selectGO", m_selectGO);
        v("m_btn", m_btn);
        v("m_mapType", m_mapType);
    }

protected:
    void Awake() override;
};

} // namespace Kelvo::View
