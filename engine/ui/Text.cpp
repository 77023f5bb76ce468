/*
 * Turns a string into pen positions and line widths, and measures the size a text would like to
 * have. LayoutIn does the work for all callers: it decodes the text, splits it into paragraphs,
 * has Wrap break them into lines, then truncates, aligns and places the glyphs. LayoutText,
 * PreferredWidth and PreferredHeight put a cache in front of it. The caches compare values instead
 * of relying on a setter, because the public fields can be written directly.
 */
#include "engine/ui/Text.h"

#include "engine/localization/LocalizedText.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <limits>

namespace Engine {

namespace {
struct Line {
    std::vector<uint32_t> cps;
    float width = 0;
};

// Measures the range [from, to). Kerning counts only between two characters inside it, so a space
// dropped at the break adds nothing.
float Width(const std::vector<uint32_t>& cps, size_t from, size_t to, Font& f, float size) {
    float w = 0;
    for (size_t i = from; i < to; ++i) {
        w += f.Advance(cps[i], size);
        if (i + 1 < to) w += f.Kerning(cps[i], cps[i + 1], size);
    }
    return w;
}

// Breaks one paragraph (no '\n') into lines no wider than maxWidth; a
// line holds at least one character. Widths grow one character at a time.
void Wrap(const std::vector<uint32_t>& p, float maxWidth, Font& f, float size, std::vector<Line>& out) {
    // An empty paragraph still makes a line, so blank lines keep their height and an empty text is
    // one line high.
    if (p.empty()) { out.push_back({}); return; }
    size_t start = 0;
    while (start < p.size()) {
        size_t end = start + 1;
        // The first character is taken without a width test, so the loop moves on even when
        // maxWidth is 0.
        float w = f.Advance(p[start], size);
        while (end < p.size()) {
            float wider = w + f.Kerning(p[end - 1], p[end], size) + f.Advance(p[end], size);
            if (wider > maxWidth) break;
            w = wider;
            ++end;
        }
        // Here end is the first character that did not fit. The search for a space begins at end
        // itself, so a space right at the break is dropped and the full line kept. With room for
        // four equal letters, "ab cd" stops at 'd', finds the space at 2 and gives "ab" and "cd".
        // A space at start is no break point, as the line would be empty.
        size_t cut = end, next = end;
        if (end < p.size()) {
            for (size_t k = end; k > start; --k)
                if (p[k] == ' ') { cut = k; next = k + 1; break; }
        }
        out.push_back({std::vector<uint32_t>(p.begin() + static_cast<long>(start), p.begin() + static_cast<long>(cut)),
                       cut == end ? w : Width(p, start, cut, f, size)});
        start = next;
    }
}
} // namespace

Text::Layout Text::LayoutIn(const Settings& t, const Rect& r, Font& font) {
    Layout out;
    float size = static_cast<float>(std::max(t.fontSize, 1));
    out.lineHeight = font.LineHeight(size) * t.lineSpacing;
    std::vector<uint32_t> all = DecodeUtf8(t.text);
    std::vector<Line> lines;
    std::vector<uint32_t> para;
    // No width exceeds infinity, so without wrapping only '\n' ends a line.
    float maxWidth = t.horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : std::numeric_limits<float>::infinity();
    auto flush = [&] {
        Wrap(para, maxWidth, font, size, lines);
        para.clear();
    };
    for (uint32_t cp : all) {
        if (cp == '\n') flush();
        else if (cp != '\r') para.push_back(cp);
    }
    // The last paragraph has no '\n' after it to flush it; a text ending in '\n' gets an empty
    // last line.
    flush();
    if (t.verticalOverflow == VerticalWrapMode::Truncate && out.lineHeight > 0) {
        // The small addition keeps a line that fits exactly but whose quotient rounds to just
        // under a whole number. A rectangle lower than one line shows none.
        size_t fit = static_cast<size_t>(std::max(0.0f, std::floor(r.height / out.lineHeight + 1e-4f)));
        if (lines.size() > fit) lines.resize(fit);
    }
    int a = static_cast<int>(t.alignment);
    // Relies on the numbering of TextAnchor: MiddleRight = 5 gives column 2, row 1.
    int col = a % 3, row = a / 3;
    float block = out.lineHeight * static_cast<float>(lines.size());
    // Top edge of the block, with y pointing up. For y = 0, height 100 and three lines of 20, it
    // is 100 for upper, 80 for middle and 60 for lower.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
    // Line spacing is shared evenly above and below: a line height of 20 stretched to 30 lowers
    // the baseline by 5.
    float ascent = font.Ascent(size) + (out.lineHeight - font.LineHeight(size)) * 0.5f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        out.lineWidths.push_back(l.width);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.x + r.width - l.width;
        float y = top - out.lineHeight * static_cast<float>(li) - ascent;
        for (size_t i = 0; i < l.cps.size(); ++i) {
            out.glyphs.push_back({l.cps[i], {x, y}, static_cast<int>(li)});
            x += font.Advance(l.cps[i], size);
            if (i + 1 < l.cps.size()) x += font.Kerning(l.cps[i], l.cps[i + 1], size);
        }
    }
    return out;
}

void Text::OnEnable() {
    UISystem::Get();  // its writer must be in place before any translation changes
    if (auto* l = GetComponent<LocalizedText>(); l && l->IsActiveAndEnabled()) m_text = l->Text();
}

Text::Settings Text::GetSettings() const {
    return {m_text, m_fontSize, m_alignment, m_horizontalOverflow, m_verticalOverflow, m_lineSpacing};
}

namespace {
// Compares field by field to avoid copying the string on each check. A new setting that affects
// layout must be added to Settings, GetSettings and here, or stale layouts would be returned.
bool SameSettings(const Text::Settings& kept, const Text& t) {
    return kept.text == t.m_text && kept.fontSize == t.m_fontSize && kept.alignment == t.m_alignment &&
           kept.horizontalOverflow == t.m_horizontalOverflow && kept.verticalOverflow == t.m_verticalOverflow &&
           kept.lineSpacing == t.m_lineSpacing;
}
} // namespace

const Text::Layout& Text::LayoutText() const {
    Font* f = UISystem::Get().DefaultFont();
    auto* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    LayoutCache& c = m_layout;
    if (c.valid && c.font == f && c.rect == r && SameSettings(c.settings, *this)) return c.layout;
    c.settings = GetSettings();
    c.rect = r;
    c.font = f;
    // Without a font or RectTransform an empty layout is cached; a font that appears later no
    // longer matches the key and causes a new layout.
    c.layout = f && rt ? LayoutIn(c.settings, r, *f) : Layout{};
    c.valid = true;
    return c.layout;
}

bool Text::Same(const SizeCache& c, const Font* f, float width) const {
    return c.valid && c.font == f && c.width == width && SameSettings(c.settings, *this);
}

void Text::Keep(SizeCache& c, const Font* f, float width, float value) const {
    c.valid = true;
    c.settings = GetSettings();
    c.font = f;
    c.width = width;
    c.value = value;
}

float Text::PreferredWidth() const {
    Font* f = UISystem::Get().DefaultFont();
    if (!f) return 0;
    // Width 0 is a fixed key, as the unwrapped width does not depend on the rectangle.
    if (Same(m_preferredWidth, f, 0)) return m_preferredWidth.value;
    Settings s = GetSettings();
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    float w = 0;
    for (float x : LayoutIn(s, {}, *f).lineWidths) w = std::max(w, x);
    Keep(m_preferredWidth, f, 0, w);
    return w;
}

float Text::PreferredHeight() const {
    Font* f = UISystem::Get().DefaultFont();
    if (!f) return 0;
    auto* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    // Only the width decides where lines wrap.
    if (Same(m_preferredHeight, f, r.width)) return m_preferredHeight.value;
    Settings s = GetSettings();
    // Truncation would limit the result to the present height: three lines of 20 must report 60
    // even in a rectangle 40 high.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    Layout l = LayoutIn(s, r, *f);
    float h = l.lineHeight * static_cast<float>(l.lineWidths.size());
    Keep(m_preferredHeight, f, r.width, h);
    return h;
}

} // namespace Engine
