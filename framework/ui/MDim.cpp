/*
 * Builds and drives a veil made of two objects: the root catches clicks, and a child image carries
 * the colour. Awake assembles both and leaves the root inactive; CreateDim then sets parent, layer
 * and colour. Each fade is one tween on the image's alpha, held in _tween. show and hide both kill
 * the held tween before starting their own, so a pending deactivation from a hide cannot switch
 * off a veil that has been shown again.
 */
#include "framework/ui/MDim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/MRaycastTarget.h"
#include "framework/ui/MUIManager.h"
#include "framework/ui/detail/UITweens.h"

namespace M {

using Engine::GameObject;
using Engine::RectTransform;

namespace {
RectTransform* RectOf(GameObject* go) { return dynamic_cast<RectTransform*>(go->GetTransform()); }

// Anchors on the parent's opposite corners with a zero size delta leave no margin, so the
// rectangle keeps following the parent's size.
void StretchOver(RectTransform* rt) {
    rt->m_anchorMin = {0, 0};
    rt->m_anchorMax = {1, 1};
    rt->m_sizeDelta = {0, 0};
    rt->m_anchoredPosition = {0, 0};
}
} // namespace

void MDim::Awake() {
    go = GetGameObject();
    rectTrans = RectOf(GetGameObject());
    auto* target = GetGameObject()->AddComponent<MRaycastTarget>();
    // Fully transparent: this graphic is here for its click area, while the child does the visible
    // darkening.
    target->m_color = Engine::Color::Clear();
    _raycastTarget = target;
    _canvas = GetGameObject()->AddComponent<Engine::Canvas>();
    GetGameObject()->AddComponent<Engine::GraphicRaycaster>();

    GameObject* color = GameObject::CreateWith<RectTransform>("Color");
    color->GetTransform()->SetParent(GetTransform(), false);
    color->SetLayer(GetGameObject()->Layer());
    _colorGO = color;
    _colorRectTrans = RectOf(color);
    // Starts white so that the first colour that is not white is written.
    _colorTexure = std::make_shared<Engine::Texture2D>(2, 2);
    _colorTexure->SetFilterMode(Engine::FilterMode::Point);
    _colorTexure->SetWrapMode(Engine::TextureWrapMode::Clamp);
    _colorArray.fill(Engine::Color32{255, 255, 255, 255});
    _colorTexure->SetPixels32(std::vector<Engine::Color32>(_colorArray.begin(), _colorArray.end()));
    _colorTexure->Apply();

    // The rectangle asked for lies outside the texture; the sprite moves it
    // onto a texel, so the veil shows the texture colour at the image's
    // alpha. The image leaves clicks to the raycast target.
    auto* image = color->AddComponent<Engine::Image>();
    image->m_sprite = Engine::Sprite::Create(_colorTexure, Engine::Rect{-1, -1, 1, 1}, {0.5f, 0.5f});
    // White leaves the texture colour untinted, and alpha 0 lets the first show fade in from
    // nothing.
    image->m_color = Engine::Color{1, 1, 1, 0};
    image->m_raycastTarget = false;
    _colorImage = image;
    StretchOver(_colorRectTrans.Get());

    GetGameObject()->SetActive(false);
}

MDim* MDim::CreateDim(const std::string& layer, Engine::Color32 color, Engine::Transform* parent) {
    return CreateDim(Engine::Layers::NameToLayer(layer), color, parent);
}

// setLayer reaches the child and textureColor writes the texture, both made in Awake, so Awake has
// to have run by the time they are called.
MDim* MDim::CreateDim(int layer, Engine::Color32 color, Engine::Transform* parent) {
    GameObject* obj = GameObject::CreateWith<RectTransform>("Dim");
    auto* dim = obj->AddComponent<MDim>();
    obj->GetTransform()->SetParent(parent, false);
    RectTransform* rt = RectOf(obj);
    rt->m_pivot = {0.5f, 0.5f};
    StretchOver(rt);
    dim->setLayer(layer);
    dim->textureColor(color);
    return dim;
}

void MDim::depth(int value) {
    _depth = value;
    GetTransform()->SetSiblingIndex(value);
}

// All four texels of the 2 x 2 texture get the same colour, so it does not matter which one the
// sprite lands on.
void MDim::textureColor(Engine::Color32 color) {
    if (color == _textureColor) return;
    _textureColor = color;
    _colorArray.fill(color);
    _colorTexure->SetPixels32(std::vector<Engine::Color32>(_colorArray.begin(), _colorArray.end()));
    _colorTexure->Apply();
}

void MDim::KillTween() {
    // The field is emptied before the kill, so code reached from Kill finds no tween to kill a
    // second time.
    if (auto t = std::exchange(_tween, nullptr)) t->Kill(false);
}

// Alpha scales the texture's own alpha: a texture alpha of 153 (0.6) shown with alpha 1 ends at
// 0.6, and with alpha 0.5 at 0.3.
void MDim::show(float alpha, float delay, float duration) {
    if (!GetGameObject()->ActiveSelf()) GetGameObject()->SetActive(true);
    // Undoes the switch-off made by an earlier hide; without it a veil shown again would let
    // clicks through.
    if (_raycastTarget) _raycastTarget->m_raycastTarget = true;
    KillTween();
    _tween = detail::ColorTo(_colorImage.Get(), Engine::Color{1, 1, 1, alpha}, duration);
    _tween->SetDelay(delay);
}

void MDim::hide(float duration) {
    KillTween();
    // A fading veil is on its way out: what it uncovers takes taps at once.
    if (_raycastTarget) _raycastTarget->m_raycastTarget = false;
    // The callback holds a handle that it tests, not a bare pointer, because the object may be
    // gone by the time the fade completes.
    Engine::Ref<GameObject> self = GetGameObject();
    _tween = detail::ColorTo(_colorImage.Get(), Engine::Color{1, 1, 1, 0}, duration);
    _tween->OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

void MDim::SetParent(Engine::Transform* parent) {
    GetTransform()->SetParent(parent, false);
    StretchOver(rectTrans.Get());
}

void MDim::setLayer(int layer) {
    GetGameObject()->SetLayer(layer);
    // The child is a separate object with a layer of its own, so it is set along with the root.
    if (_colorGO) _colorGO->SetLayer(layer);
}

void MDim::OnPointerClick(Engine::PointerEventData&) { MUIManager::OnDimClick(); }

// The tween writes to the child image, so it must not run on after the veil is destroyed.
void MDim::OnDestroy() { KillTween(); }

} // namespace M
