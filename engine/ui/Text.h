#pragma once
// Text: UTF-8 text laid out in its rectangle. Sizes are in canvas units
// (the canvas scale turns them into pixels). Lines break at '\n' and, with
// horizontal wrapping, at the last space that fits (a word longer than the
// line breaks between letters). With vertical truncation, lines that do
// not fit entirely below the top are left out. Code points the font lacks
// are drawn as the font's missing-glyph box. A LocalizedText on the same
// object sets the text (also when the Text comes after it).
//
// A text keeps its layout (and its preferred sizes) until its string, its
// settings, its rectangle or the font change: a text that stays as it is
// costs no layout work from frame to frame.
#include "engine/core/Enum.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Font;

enum class TextAnchor : int32_t {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
    VW_COMPONENT(Text)
public:
    std::string m_text;
    int32_t m_fontSize = 14;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    float m_lineSpacing = 1.0f;

    const std::string& GetText() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }

    struct PlacedGlyph {
        uint32_t codepoint;
        Vector2 pen;  // on the baseline, in the text's own space (relative to its pivot)
        int line;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        std::vector<float> lineWidths;
        float lineHeight = 0;
    };
    struct Settings {
        std::string text;
        int32_t fontSize = 14;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        float lineSpacing = 1.0f;
        bool operator==(const Settings&) const = default;
    };
    Settings GetSettings() const;
    // Lays the text out in its rectangle with the UI's default font (kept
    // until something it depends on changes; valid until the next call).
    const Layout& LayoutText() const;
    // Lays text out in a rectangle with a font.
    static Layout LayoutIn(const Settings& settings, const Rect& rect, Font& font);
    // The size the text wants: its widest line unwrapped, and the height of its lines.
    float PreferredWidth() const;
    float PreferredHeight() const;

    template <class V> void Reflect(V& v) {
        Graphic::Reflect(v);
        v("m_text", m_text);
        v("m_fontSize", m_fontSize);
        v("m_alignment", m_alignment);
        v("m_horizontalOverflow", m_horizontalOverflow);
        v("m_verticalOverflow", m_verticalOverflow);
        v("m_lineSpacing", m_lineSpacing);
    }

protected:
    void OnEnable() override;

private:
    // Each cached result with what it was made from.
    struct LayoutCache {
        bool valid = false;
        Settings settings;
        Rect rect;
        const Font* font = nullptr;
        Layout layout;
    };
    struct SizeCache {
        bool valid = false;
        Settings settings;
        float width = 0;  // of the rectangle (the preferred height wraps in it)
        const Font* font = nullptr;
        float value = 0;
    };
    bool Same(const SizeCache& c, const Font* f, float width) const;
    void Keep(SizeCache& c, const Font* f, float width, float value) const;
    mutable LayoutCache m_layout;
    mutable SizeCache m_preferredWidth, m_preferredHeight;
};

} // namespace Engine

VW_ENUM_NAMES(Engine::TextAnchor, {Engine::TextAnchor::UpperLeft, "UpperLeft"}, {Engine::TextAnchor::UpperCenter, "UpperCenter"},
              {Engine::TextAnchor::UpperRight, "UpperRight"}, {Engine::TextAnchor::MiddleLeft, "MiddleLeft"},
              {Engine::TextAnchor::MiddleCenter, "MiddleCenter"}, {Engine::TextAnchor::MiddleRight, "MiddleRight"},
              {Engine::TextAnchor::LowerLeft, "LowerLeft"}, {Engine::TextAnchor::LowerCenter, "LowerCenter"},
              {Engine::TextAnchor::LowerRight, "LowerRight"});
VW_ENUM_NAMES(Engine::HorizontalWrapMode, {Engine::HorizontalWrapMode::Wrap, "Wrap"},
              {Engine::HorizontalWrapMode::Overflow, "Overflow"});
VW_ENUM_NAMES(Engine::VerticalWrapMode, {Engine::VerticalWrapMode::Truncate, "Truncate"},
              {Engine::VerticalWrapMode::Overflow, "Overflow"});
