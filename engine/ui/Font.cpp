/*
 * Loads a TrueType font into memory, measures text with it and bakes glyph bitmaps into atlas
 * pages. LoadFile is the way in: it fills the byte buffer and the stb_truetype state that the
 * other methods read. Metrics are held in font units and scaled for each request, while glyphs are
 * baked per pixel size. GetGlyph fills the last page row by row, and Trim throws pages and glyphs
 * away together. DecodeUtf8 turns text into the code points these methods take.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <sstream>

namespace Engine {

namespace detail {
struct FontInfo {
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, lineGap = 0;
};
} // namespace detail

// Defined here because destroying the unique_ptr needs the complete FontInfo, which the header
// only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font '" + file + "'";
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    auto f = std::shared_ptr<Font>(new Font());
    // stb_truetype keeps a pointer into these bytes instead of copying them, so m_data must not
    // change or move its buffer while the font lives.
    f->m_data.assign(bytes.begin(), bytes.end());
    f->m_info = std::make_unique<detail::FontInfo>();
    int offset = f->m_data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->m_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->m_info->info, f->m_data.data(), offset)) {
        error = "'" + file + "' is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->m_info->info, &f->m_info->ascent, &f->m_info->descent, &f->m_info->lineGap);
    // No page exists yet, so this opens the first one, which GetGlyph relies on.
    f->Trim(0);
    f->SetName(file);
    return f;
}

float Font::ScaleFor(float size) const { return stbtt_ScaleForPixelHeight(&m_info->info, size); }
float Font::Ascent(float size) const { return m_info->ascent * ScaleFor(size); }
float Font::Descent(float size) const { return m_info->descent * ScaleFor(size); }
float Font::LineHeight(float size) const {
    // The descent is negative, so subtracting it adds: 1900 - (-500) + 0 gives 2400 font units.
    return (m_info->ascent - m_info->descent + m_info->lineGap) * ScaleFor(size);
}

bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&m_info->info, static_cast<int>(cp)) != 0; }

float Font::Advance(uint32_t cp, float size) const {
    // Cached in font units, so one entry serves all sizes.
    auto it = m_advances.find(cp);
    if (it == m_advances.end()) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&m_info->info, static_cast<int>(cp), &advance, &lsb);
        it = m_advances.emplace(cp, advance).first;
    }
    return static_cast<float>(it->second) * ScaleFor(size);
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
    uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    auto it = m_kerning.find(key);
    if (it == m_kerning.end())
        it = m_kerning.emplace(key, stbtt_GetCodepointKernAdvance(&m_info->info, static_cast<int>(a), static_cast<int>(b))).first;
    return static_cast<float>(it->second) * ScaleFor(size);
}

void Font::Trim(int maxPages) {
    // An empty page list gets past this test whatever maxPages is. Version numbers carry on
    // through a trim, so the new page 0 differs from the old one for whoever compares versions.
    if (!m_pages.empty() && PageCount() <= maxPages) return;
    m_glyphs.clear();
    m_pages.clear();
    m_pages.push_back({std::vector<uint8_t>(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0), m_nextVersion++});
    m_penX = m_penY = 1;
    m_rowHeight = 0;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
    auto key = std::make_pair(cp, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    float scale = ScaleFor(static_cast<float>(pixelSize));
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&m_info->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // A glyph too big for a page with its margins is stored with zero size, so it draws nothing
    // but is still cached.
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) { w = h = 0; }
    // Starts a new row below the tallest glyph of this one, with a pixel between. At pen x 1000 a
    // glyph 30 wide would need 1031 of 1024, so it wraps.
    if (m_penX + w + 1 > kAtlasSize) { m_penX = 1; m_penY += m_rowHeight + 1; m_rowHeight = 0; }
    if (m_penY + h + 1 > kAtlasSize) {
        // Full: a fresh page, so that what was drawn from this one stays right.
        m_pages.push_back({std::vector<uint8_t>(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0), m_nextVersion++});
        m_penX = m_penY = 1;
        m_rowHeight = 0;
    }
    Page& page = m_pages.back();
    Glyph g;
    g.page = PageCount() - 1;
    g.x = m_penX;
    g.y = m_penY;
    g.width = w;
    g.height = h;
    g.left = static_cast<float>(x0);
    // stb_truetype's y runs down, so a box top of -12 becomes 12 above the baseline.
    g.top = static_cast<float>(-y0);
    if (w > 0 && h > 0)
        stbtt_MakeCodepointBitmap(&m_info->info, &page.pixels[static_cast<size_t>(g.y) * kAtlasSize + g.x], w, h,
                                  kAtlasSize, scale, scale, static_cast<int>(cp));
    m_penX += w + 1;
    m_rowHeight = std::max(m_rowHeight, h);
    page.version = m_nextVersion++;
    // Inserting into a std::map leaves references to its elements valid, so earlier glyph
    // references survive until Trim.
    return m_glyphs.emplace(key, g).first->second;
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0, n = s.size();
    // The bounds test comes first, so a sequence cut off by the end of the text fails here instead
    // of reading past it.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            // Rejects overlong forms: C0 80 decodes to 0, so it yields U+FFFD, and the stray 80
            // then yields another.
            len = cp >= 0x80 ? 2 : 1;
            if (len == 1) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            // Surrogates are refused as well as overlong forms; E2 82 AC passes as U+20AC.
            len = (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ? 3 : 1;
            if (len == 1) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = (cp >= 0x10000 && cp <= 0x10FFFF) ? 4 : 1;
            if (len == 1) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace Engine
