#pragma once
// Asset: loaded or runtime-made content that is not part of a scene (meshes,
// materials, textures, sounds, data tables, text). Assets are held by
// std::shared_ptr; component fields that refer to one hold a shared_ptr.
// An asset loaded through Resources knows its resource path.
#include "engine/core/Object.h"

#include <string>

namespace Engine {

class Asset : public Object {
public:
    const std::string& ResourcePath() const { return m_resourcePath; }
    void SetResourcePath(std::string p) { m_resourcePath = std::move(p); }

private:
    std::string m_resourcePath;
};

// A data asset whose fields are listed by a Reflect member and loaded from a
// JSON file (the game's data tables).
class ScriptableObject : public Asset {
public:
    template <class V> void Reflect(V&) {}
};

// The text of a .json or .txt file under Resources.
class TextAsset : public Asset {
public:
    std::string text;
};

} // namespace Engine
