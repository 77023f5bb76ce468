/*
 * Assembles the loading indicator and runs its show and hide as two cancellable routines. Awake
 * builds the dim, the container and the template copy, reads the two animation settings and
 * switches the object off. show and hide each dispose the opposite routine and keep their own in a
 * field that the done callback empties, so a filled field means that routine is still running. The
 * scale tween lives apart from the routines and has to be killed separately.
 */
#include "framework/ui/MLoading.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MCoroutiner.h"
#include "framework/ui/MDim.h"
#include "framework/ui/MUIManager.h"
#include "framework/ui/MXMLProperty.h"

namespace M {

using Engine::GameObject;

// A value that names no enum member is logged and read as NONE, so a mistyped setting does not
// stop the indicator from being built.
MLoading::LoadingAnimationType MLoading::ReadAnimationType(const char* key) {
    std::string name = MUIManager::XMLProperty()->GetString(key, "NONE");
    if (auto v = Engine::EnumParse<LoadingAnimationType>(name)) return *v;
    Engine::Log::Error(std::string("[MLoading] setting \"") + key + "\" is \"" + name +
                       "\", not one of NONE, SCALE, FADE; using NONE");
    return LoadingAnimationType::NONE;
}

void MLoading::Awake() {
    go = GetGameObject();
    const int uiLayer = MUIManager::layerNum();
    GetGameObject()->SetLayer(uiLayer);
    auto* rt = dynamic_cast<Engine::RectTransform*>(GetTransform());
    if (rt) rt->Stretch();
    _rectTrans = rt;

    // Made before the container, which makes it the earlier sibling and so keeps it below the
    // indicator.
    _dim = MDim::CreateDim(uiLayer, _loadingDimColor, GetTransform());

    GameObject* container = GameObject::CreateWith<Engine::RectTransform>("Container");
    container->GetTransform()->SetParent(GetTransform(), false);
    container->SetLayer(uiLayer);
    MUIManager* manager = MUIManager::instance();
    container->GetTransform()->SetLocalScale(manager->UIObjectScaleRevisionVector);
    _loadingGOContainer = container;

    // Without a "Loading" template the container stays empty and the dim still works.
    if (GameObject* tmpl = manager->GetUI("Loading")) {
        GameObject* copy = Engine::Instantiate(tmpl, container->GetTransform(), false);
        if (copy) copy->SetLayer(uiLayer);
        _loadingGO = copy;
    }

    _showAnimationType = ReadAnimationType("Loading_showAnimation");
    _hideAnimationType = ReadAnimationType("Loading_hideAnimation");

    GetGameObject()->SetActive(false);
}

// The stored colour is static, so it also becomes the starting dim colour of an MLoading created
// later.
void MLoading::dimColor(Engine::Color32 color) {
    _loadingDimColor = color;
    if (_dim) _dim->textureColor(color);
}

// True only while the show routine runs, its delay included; it turns false once the routine ends,
// although the indicator is still up.
bool MLoading::Showing() const { return _showCoroutine != nullptr; }
bool MLoading::Hiding() const { return _hideCoroutine != nullptr; }

void MLoading::KillScaleTween() {
    if (auto t = std::exchange(_animationTween, nullptr)) t->Kill(false);
}

void MLoading::show(float delay, bool withDim) {
    if (auto h = std::exchange(_hideCoroutine, nullptr)) h->Dispose();
    if (_showCoroutine) return;
    Engine::Ref<MLoading> self(this);
    auto r = MCoroutiner::CreateCoroutine(ShowSteps(delay, withDim), [self](const std::shared_ptr<IMCoroutine>&) {
        if (self) self->_showCoroutine.reset();
    });
    // Stored before Start, since the first step runs inside that call: a routine that finished
    // there would have its field emptied by the callback and must not be stored again afterwards.
    _showCoroutine = r;
    r->Start(true);
}

void MLoading::hide() {
    if (auto s = std::exchange(_showCoroutine, nullptr)) s->Dispose();
    if (_hideCoroutine) return;
    Engine::Ref<MLoading> self(this);
    auto r = MCoroutiner::CreateCoroutine(HideSteps(), [self](const std::shared_ptr<IMCoroutine>&) {
        if (self) self->_hideCoroutine.reset();
    });
    _hideCoroutine = r;
    r->Start(true);
}

// The delay holds back the dim's fade and the scale step, not the activation. With delay 1 the dim
// fades from 1 s to 1.5 s, while this routine ends at 1 s.
Engine::Routine MLoading::ShowSteps(float delay, bool withDim) {
    Engine::Ref<MLoading> alive(this);
    GetGameObject()->SetActive(true);
    if (withDim && _dim) _dim->show(1, delay, ShowDimDuration);
    Engine::WaitForSeconds wait(delay);
    co_yield wait;
    if (!alive) co_return;
    // Disposing a hide routine does not stop its tween, which could go on shrinking the container,
    // so it is killed before the scale is written.
    KillScaleTween();
    if (_showAnimationType != LoadingAnimationType::SCALE && _loadingGOContainer)
        _loadingGOContainer->GetTransform()->SetLocalScale(MUIManager::instance()->UIObjectScaleRevisionVector);
}

Engine::Routine MLoading::HideSteps() {
    Engine::Ref<MLoading> alive(this);
    KillScaleTween();
    if (_hideAnimationType == LoadingAnimationType::SCALE && _loadingGOContainer)
        _animationTween = Engine::Tweens::Scale(_loadingGOContainer->GetTransform(), 0.0f, hideDimDuration);
    // This routine is not told whether the show used the dim, so it hides it in either case.
    if (_dim) _dim->hide(hideDimDuration);
    // The wait matches the length of the fade and the scale-down, so the object stays active while
    // they play.
    Engine::WaitForSeconds wait(hideDimDuration);
    co_yield wait;
    if (alive) GetGameObject()->SetActive(false);
}

void MLoading::setLayer(int layer) {
    GetGameObject()->SetLayer(layer);
    if (_dim) _dim->setLayer(layer);
}

void MLoading::OnDestroy() {
    if (auto s = std::exchange(_showCoroutine, nullptr)) s->Dispose();
    if (auto h = std::exchange(_hideCoroutine, nullptr)) h->Dispose();
    KillScaleTween();
}

} // namespace M
