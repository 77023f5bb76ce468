#pragma once
// Sprite: a rectangle of a texture with a pivot, what an Image shows.
// SpriteAtlas: sprites of one texture found by name.
//
// Resources: Load<Sprite>("UI/Logo") makes a sprite of the whole texture
// "UI/Logo.png"; Load<SpriteAtlas>("UI/Icons") reads "UI/Icons.atlas", JSON
//   {"texture": "UI/IconsSheet", "sprites": {"icon_a": [x, y, w, h], ...}}
// with rectangles in texture pixels from the bottom-left corner.
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Sprite : public Asset {
public:
    // The rectangle is moved and cut to lie within the texture (at least one
    // texel), so a sprite always shows texels of its texture. Null without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }
    const Rect& GetRect() const { return m_rect; }
    Vector2 Pivot() const { return m_pivot; }
    // Texture coordinates of the rectangle: (u0, v0, u1, v1).
    Vector4 UV() const;

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
};

class SpriteAtlas : public Asset {
public:
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    std::vector<std::string> Names() const;
    int SpriteCount() const { return static_cast<int>(m_sprites.size()); }

    // Reads an atlas file (see above); null with a reason.
    static std::shared_ptr<SpriteAtlas> LoadFile(const std::string& file, std::string& error);

private:
    std::map<std::string, std::shared_ptr<Sprite>> m_sprites;
};

// Registers the loaders of sprites and atlases (RegisterUIComponents calls it).
void RegisterSpriteLoaders();

} // namespace Engine
