#pragma once
// Font: a TrueType font (stb_truetype) for UI text: metrics at any size and
// glyph bitmaps baked on demand into one 8-bit atlas for drawing. Sizes
// are pixel heights (ascent to descent). The UI's default font is DejaVu
// Sans (UISystem::DefaultFont).
#include "engine/core/Asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

namespace detail { struct FontInfo; }

class Font : public Asset {
public:
    // Null with a one-line reason when the file cannot be read or is no font.
    static std::shared_ptr<Font> LoadFile(const std::string& file, std::string& error);
    ~Font() override;

    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas (rows from the top)
        float left = 0, top = 0;                  // bitmap corner from the pen on the baseline, y up
    };
    // Bakes the glyph at that whole pixel size into the atlas if needed. When
    // the atlas is full it starts over (AtlasVersion changes; earlier Glyphs go stale).
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    static constexpr int kAtlasSize = 1024;
    const std::vector<uint8_t>& AtlasPixels() const { return m_atlas; }  // rows from the top
    uint64_t AtlasVersion() const { return m_version; }

private:
    Font() = default;
    float ScaleFor(float size) const;
    std::vector<unsigned char> m_data;
    std::unique_ptr<detail::FontInfo> m_info;
    std::map<std::pair<uint32_t, int>, Glyph> m_glyphs;
    std::vector<uint8_t> m_atlas;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    uint64_t m_version = 1;
};

// Code points of UTF-8 text; a malformed sequence gives U+FFFD and moves on by one byte.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

} // namespace Engine
