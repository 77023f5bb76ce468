/*
 * Cuts rectangles out of textures as sprites and connects sprites and atlases to Resources. Both
 * loaders end in Sprite::Create, which fits the rectangle to the texture: the sprite loader passes
 * the whole texture, the atlas loader one rectangle for each JSON entry. Sprites of one atlas
 * share a single texture through their shared pointers.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <typeindex>

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
    if (!texture) return nullptr;
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // Size is clamped before position, because the largest allowed x is tw - width and must not be
    // negative. In a texture 64 wide, x = 60 with width 10 keeps its width and moves to x = 54;
    // width 100 becomes 64 and x becomes 0.
    rect.width = std::clamp(rect.width, 1.0f, tw);
    rect.height = std::clamp(rect.height, 1.0f, th);
    rect.x = std::clamp(rect.x, 0.0f, tw - rect.width);
    rect.y = std::clamp(rect.y, 0.0f, th - rect.height);
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    return s;
}

// Divides texels by the texture size: (32, 16, 64, 32) in a 128 x 64 texture gives (0.25, 0.25,
// 0.75, 0.75). Needs the texture that Create sets.
Vector4 Sprite::UV() const {
    float tw = static_cast<float>(m_texture->Width()), th = static_cast<float>(m_texture->Height());
    return {m_rect.x / tw, m_rect.y / th, (m_rect.x + m_rect.width) / tw, (m_rect.y + m_rect.height) / th};
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = m_sprites.find(name);
    return it == m_sprites.end() ? nullptr : it->second;
}

// Names come out sorted, the order of the map, not the order in the file.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : m_sprites) out.push_back(n);
    return out;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::string& file, std::string& error) {
    std::string text;
    if (!Resources::ReadFile(file, text)) { error = "cannot read '" + file + "'"; return nullptr; }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next
    // line.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) { error = file + ": not valid JSON"; return nullptr; }
    if (!j.contains("texture") || !j["texture"].is_string()) { error = file + ": \"texture\" must name a texture"; return nullptr; }
    std::string texPath = j["texture"].get<std::string>();
    auto tex = Resources::Load<Texture2D>(texPath);
    if (!tex) { error = file + ": texture '" + texPath + "' not found"; return nullptr; }
    auto atlas = std::make_shared<SpriteAtlas>();
    // A file without "sprites" loads as an empty atlas; a single bad entry fails the whole load.
    if (auto it = j.find("sprites"); it != j.end()) {
        if (!it->is_object()) { error = file + ": \"sprites\" must be an object"; return nullptr; }
        for (auto& [name, r] : it->items()) {
            bool ok = r.is_array() && r.size() == 4;
            for (size_t i = 0; ok && i < 4; ++i) ok = r[i].is_number();
            if (!ok) { error = file + ": sprite '" + name + "' needs [x, y, width, height]"; return nullptr; }
            Rect rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            // Cannot be null, since tex was checked above.
            auto s = Sprite::Create(tex, rect);
            s->SetName(name);
            atlas->m_sprites[name] = s;
        }
    }
    return atlas;
}

void RegisterSpriteLoaders() {
    Resources::RegisterLoader(std::type_index(typeid(Sprite)), {".png"},
        [](const std::string&, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            // Takes the resource path, not the file, so the texture comes through its own loader.
            auto tex = Resources::Load<Texture2D>(path);
            if (!tex) { error = "texture '" + path + "' not found"; return nullptr; }
            auto s = Sprite::Create(tex, {0, 0, float(tex->Width()), float(tex->Height())});
            s->SetResourcePath(path);
            return s;
        });
    Resources::RegisterLoader(std::type_index(typeid(SpriteAtlas)), {".atlas"},
        [](const std::string& file, const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            auto a = SpriteAtlas::LoadFile(file, error);
            if (a) a->SetResourcePath(path);
            return a;
        });
}

} // namespace Engine
