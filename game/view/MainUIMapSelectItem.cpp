/*
 * Drives one entry of the map list, which marks itself while its map is the stored selection and
 * shows a lock until that map is bought. A press goes to the view-model, and the mark and the lock
 * follow the stored data through the observers.
 */
#include "game/view/MainUIMapSelectItem.h"

#include "engine/core/GameObject.h"
#include "engine/localization/LocalizedText.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/control/DataStorageControl.h"
#include "game/viewmodel/MainViewModel.h"

namespace Kelvo::View {

using Control::DataStorageControl;

void MainUIMapSelectItem::Awake() {
    if (!m_btn) return;
    Engine::Ref<MainUIMapSelectItem> self(this);
    m_btn->OnClick().Add([self] {
        if (self) self->OnClick();
    });
}

void MainUIMapSelectItem::Init(Define::MapType map, ViewModel::MainViewModel* viewModel) {
    m_mapType = map;
    m_mainViewModel = Engine::Ref<ViewModel::MainViewModel>(viewModel);
    if (m_img) m_img->m_texture = Define::GetMapTextrue(map);
    if (m_title) m_title->SetTranslationName(Engine::EnumName(map));
    GetGameObject()->SetName("MapItem_" + Engine::EnumName(map));

    Engine::Ref<MainUIMapSelectItem> self(this);
    // Both observers are tied to this component and not to a visit of the screen, so Init is meant
    // for one call per entry: a second would add another pair.
    Engine::Rx::EveryFrameChanges([] { return DataStorageControl::MainRP().Value().MapType; })
        .Subscribe([self](Define::MapType selected) {
            if (self) self->Refresh(selected);
        })
        .AddTo(this);
    Engine::Rx::EveryFrameChanges([] { return DataStorageControl::BuyMapContainer().size(); })
        .Subscribe([self](size_t) {
            if (self && self->m_lockGO) self->m_lockGO->SetActive(!DataStorageControl::IsBuyMap(self->m_mapType));
        })
        .AddTo(this);
}

void MainUIMapSelectItem::OnClick() {
    if (!m_mainViewModel) return;
    // A map that is not bought is not selected here; its press goes to OnMapAdsAsk, and the mark
    // stays where it is.
    if (DataStorageControl::IsBuyMap(m_mapType)) m_mainViewModel->SelectMap(m_mapType);
    else m_mainViewModel->OnMapAdsAsk(m_mapType);
}

void MainUIMapSelectItem::Refresh(Define::MapType mainMap) {
    if (m_selectGO) m_selectGO->SetActive(mainMap == m_mapType);
}

} // namespace Kelvo::View
