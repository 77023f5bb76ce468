#pragma once
// MainViewModel: the main menu. It builds the showroom (one model per
// vehicle of the table, 10 units apart along x, under m_carContent), opens
// the menu screen and turns its requests into changes of the stored main
// selection. The camera hangs from m_cameraPivot, which glides to the
// selected model; the selected model wears the selected paint; the light's
// shadows follow the Shadow option.
//
// SceneControl spawns it from the pool on every visit of the main scene and
// runs IInit(); LoadGameScene() releases it back to the pool. A pooled
// copy keeps its showroom, so only the first visit builds one.
//
// Observers poll once per frame: a change made by a button press reaches
// OnCar / OnColor on the next frame. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/common/Define.h"
#include "game/common/IViewModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {
class Camera;
class CompositeDisposable;
class Light;
class Transform;
class Tween;
} // namespace Engine
namespace Kelvo::View {
class MainBlock;
class MainUI;
} // namespace Kelvo::View
namespace Kelvo::Reader { class ClickReader; }

namespace Kelvo::ViewModel {

class MainViewModel : public Engine::Behaviour, public Common::IViewModel {
    VW_COMPONENT(MainViewModel)
public:
    static constexpr float kPivotSeconds = 0.5f;
    static constexpr float kModelSpacing = 10.0f;

    // ---- set on the template ----
    Engine::Ref<Engine::Transform> m_carContent;
    Engine::Ref<Engine::Light> m_light;
    Engine::Ref<Engine::Transform> m_cameraPivot;
    Engine::Ref<Engine::Camera> m_camera;

    // ---- made at run time ----
    // The showroom models in vehicle order; empty until the first build.
    std::optional<std::vector<Engine::Ref<View::MainBlock>>> m_mainblocks;
    Engine::Ref<View::MainBlock> m_catchBlock;
    Engine::Ref<View::MainUI> m_mainui;
    std::shared_ptr<Engine::CompositeDisposable> m_rxdisable;
    int32_t m_carColorTempIndex = 0;

    Engine::Routine IInit() override;
    Engine::Routine IDispose();
    // Leaves for the game scene; nothing while no vehicle is selected.
    void LoadGameScene();
    Engine::Routine CreateMainBlock();

    void OnCar(Define::CarType selectCar);
    void OnColor(Define::ColorType selectColor);
    // Steps; each clamps instead of wrapping or failing.
    void SetSelectCar(int32_t index);
    void SelectVoxelLevel(int32_t index);
    void SelectVoxelColor(int32_t index);
    void SelectMap(Define::MapType map);
    void SelectVoxelFill(bool isfill);
    // Offer a rewarded ad; the reward runs the matching handler below.
    void OnColorAdsAsk();
    void OnMapAdsAsk(Define::MapType map);
    // What a paid-out reward does: the selected vehicle's colours unlocked
    // with the first colour of its list (and the colour position recomputed),
    // or the map unlocked without selecting it.
    void RewardColorUnlock();
    void RewardMapUnlock(Define::MapType map);

    // Where the pivot glides for a model (the big vehicles sit higher and
    // further back), and the tween doing it (null once it ended).
    static Engine::Vector3 PivotTarget(const View::MainBlock& block);
    const std::shared_ptr<Engine::Tween>& PivotTween() const { return m_pivotTween; }

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_carContent", m_carContent);
        v("m_light", m_light);
        v("m_cameraPivot", m_cameraPivot);
        v("m_camera", m_camera);
    }

protected:
    void Awake() override;
    // Keeps the menu's horizontal view on screens narrower than 16:9.
    void LateUpdate() override;

private:
    // A stored selection that no enumeration has is put back in range (one
    // log line); SetSelectCar(0) then does the vehicle.
    static void ClampStoredSelection();
    void WatchTaps(Reader::ClickReader& reader, View::MainBlock& block);
    void OnModelTapped(Reader::ClickReader* reader);

    std::shared_ptr<Engine::Tween> m_pivotTween, m_cameraTween;
    Engine::Vector3 m_cameraBase{0, 0, 0};  // the template's camera offset, framing a 2.56-unit model
    float m_baseFieldOfView = 0;
};

} // namespace Kelvo::ViewModel
