#pragma once
// MDim: a full-area veil that darkens what lies below it and turns a click
// on it into MUIManager::OnDimClick(). Its child "Color" shows a sprite of
// a 2 x 2 texture filled with textureColor; only the image's alpha is animated, so
// the veil shows the texture colour at the faded alpha. Inactive until the
// first show; a hide deactivates it once its fade-out completes, unless a
// show comes first. Fades run in game time.
#include "engine/core/Component.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventData.h"

#include <array>
#include <memory>
#include <string>

namespace Engine {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Transform;
class Tween;
} // namespace Engine

namespace M {

class MRaycastTarget;

class MDim : public Engine::Behaviour, public Engine::IPointerClickHandler {
    VW_COMPONENT(MDim)
public:
    // Makes the object "Dim" with an MDim under parent, stretched over it.
    static MDim* CreateDim(int layer, Engine::Color32 color, Engine::Transform* parent);
    static MDim* CreateDim(const std::string& layer, Engine::Color32 color, Engine::Transform* parent);

    int depth() const { return _depth; }
    // Moves the dim to that sibling index among its parent's children.
    void depth(int value);
    Engine::Color32 textureColor() const { return _textureColor; }
    // Rewrites the texture only when the colour changes.
    void textureColor(Engine::Color32 color);

    // Fades in to alpha after delay seconds; kills a running fade first.
    void show(float alpha, float delay, float duration);
    // Fades out, then deactivates; it stops catching pointers at once.
    void hide(float duration);
    // Re-parents with full stretch.
    void SetParent(Engine::Transform* parent);
    void setLayer(int layer);

    void OnPointerClick(Engine::PointerEventData& eventData) override;

    MRaycastTarget* raycastTarget() const { return _raycastTarget.Get(); }
    Engine::Canvas* canvas() const { return _canvas.Get(); }
    Engine::Image* colorImage() const { return _colorImage.Get(); }
    const std::shared_ptr<Engine::Texture2D>& colorTexture() const { return _colorTexure; }
    const std::shared_ptr<Engine::Tween>& tween() const { return _tween; }

    template <class V> void Reflect(V& v) { Behaviour::Reflect(v); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void KillTween();

    int _depth = 0;
    Engine::Ref<Engine::GameObject> go;
    Engine::Ref<Engine::RectTransform> rectTrans;
    Engine::Ref<Engine::GameObject> _colorGO;
    Engine::Ref<Engine::RectTransform> _colorRectTrans;
    std::shared_ptr<Engine::Texture2D> _colorTexure;
    Engine::Ref<Engine::Image> _colorImage;
    Engine::Ref<MRaycastTarget> _raycastTarget;
    Engine::Ref<Engine::Canvas> _canvas;
    std::shared_ptr<Engine::Tween> _tween;
    Engine::Color32 _textureColor{0, 0, 0, 0};
    std::array<Engine::Color32, 4> _colorArray{};
};

} // namespace M
