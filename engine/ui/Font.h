#pragma once
// Font: a TrueType font (stb_truetype) for UI text: metrics at any size and
// glyph bitmaps baked on demand into 8-bit atlas pages for drawing. Sizes
// are pixel heights (ascent to descent). The UI's default font is DejaVu
// Sans (UISystem::DefaultFont). Advances and kerning are looked up once per
// code point (pair) and kept.
#include "engine/core/Asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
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
        int page = 0;                             // atlas page
        int x = 0, y = 0, width = 0, height = 0;  // in the page (rows from the top)
        float left = 0, top = 0;                  // bitmap corner from the pen on the baseline, y up
    };
    // Bakes the glyph at that whole pixel size into an atlas page if needed.
    // A full page is never overwritten: a new page opens, so glyphs already
    // handed out stay good until Trim() drops them.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    static constexpr int kAtlasSize = 1024;  // side of a page
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<uint8_t>& PagePixels(int page) const { return m_pages[static_cast<size_t>(page)].pixels; }  // rows from the top
    // Changes whenever glyphs are added to the page (or it is made afresh).
    uint64_t PageVersion(int page) const { return m_pages[static_cast<size_t>(page)].version; }
    // Starts over with one empty page when more than maxPages are in use
    // (every Glyph handed out goes stale). Call it where no glyph reference
    // is held, like the start of a frame's drawing.
    void Trim(int maxPages);

private:
    Font() = default;
    float ScaleFor(float size) const;
    struct Page {
        std::vector<uint8_t> pixels;
        uint64_t version = 1;
    };
    std::vector<unsigned char> m_data;
    std::unique_ptr<detail::FontInfo> m_info;
    std::map<std::pair<uint32_t, int>, Glyph> m_glyphs;
    std::vector<Page> m_pages;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    uint64_t m_nextVersion = 1;
    mutable std::unordered_map<uint32_t, int> m_advances;  // font units
    mutable std::unordered_map<uint64_t, int> m_kerning;   // font units, by (left << 32 | right)
};

// Code points of UTF-8 text; a malformed sequence gives U+FFFD and moves on by one byte.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

} // namespace Engine
