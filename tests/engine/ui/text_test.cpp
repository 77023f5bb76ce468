// Text: UTF-8 decoding, line breaking, truncation and alignment with the
// real default font.
#include "engine/localization/LocalizedText.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UIFixture.h"

using namespace Engine;

namespace {

// Follows text from raw bytes to placed glyphs: decoding, line breaking and alignment, baking into
// the font's atlas pages, and translated strings arriving in a Text. The layout tests share one
// label at font size 20 and derive their expected numbers from the font's own metrics, so they do
// not depend on particular glyph widths. The label is laid out afresh on request, after its size,
// text or modes have been changed.
TEST(Utf8, DecodesAndReplacesWhatIsMalformed) {
    // A sequence is decoded by joining its payload bits: E2 82 AC gives 0x2000 + 0x80 + 0x2C =
    // 0x20AC. In the malformed cases each unusable byte becomes one U+FFFD and decoding resumes at
    // the next byte, so "(" survives after C3 and the three surrogate bytes give three
    // replacements.
    const std::pair<std::string, std::vector<uint32_t>> cases[] = {
        {"Az", {'A', 'z'}},
        {"h\xC3\xA9", {'h', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x9A\x97", {0x1F697}},
        {"\xC3(", {0xFFFD, '('}},           // a lead byte without its continuation
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},     // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"ab\xE2\x82", {'a', 'b', 0xFFFD, 0xFFFD}},  // cut short
    };
    for (auto& [in, out] : cases) EXPECT_EQ(DecodeUtf8(in), out) << in;
}

struct Texts : UITest::UIFixture {
    Font* font = nullptr;
    Text* text = nullptr;
    Texts() {
        font = UISystem::Get().DefaultFont();
        GameObject* go = Box("Label", canvas->GetGameObject(), {0, 0}, {100, 100});
        text = go->AddComponent<Text>();
        text->m_fontSize = 20;
    }
    // Measures a string as one unbroken line: with both overflow modes on, the empty box neither
    // wraps nor truncates it. The size must stay equal to the label's m_fontSize, or the widths
    // computed here no longer match its layout.
    float W(const std::string& s) {
        Text::Settings st;
        st.text = s;
        st.fontSize = 20;
        st.horizontalOverflow = HorizontalWrapMode::Overflow;
        st.verticalOverflow = VerticalWrapMode::Overflow;
        return Text::LayoutIn(st, {}, *font).lineWidths.at(0);
    }
    // The laid-out lines as strings (ASCII only).
    static std::vector<std::string> Lines(const Text::Layout& l) {
        // There is one string per laid-out line, so a line without glyphs still shows up as an
        // empty string.
        std::vector<std::string> out(l.lineWidths.size());
        for (auto& g : l.glyphs) out[static_cast<size_t>(g.line)] += static_cast<char>(g.codepoint);
        return out;
    }
    void Size(float w, float h) { RT(text->GetGameObject())->m_sizeDelta = {w, h}; }
};

TEST_F(Texts, BreaksAtSpacesNewlinesAndInsideOverlongWords) {
    ASSERT_TRUE(font);
    // The half unit of slack keeps rounding from pushing "beta" to the next line while leaving no
    // room for "gamma". The space at the break is not among the glyphs, so the expected lines have
    // no trailing space.
    Size(W("alpha beta") + 0.5f, 500);
    text->SetText("alpha beta gamma\nx");
    EXPECT_EQ(Lines(text->LayoutText()), (std::vector<std::string>{"alpha beta", "gamma", "x"}));
    Size(W("abcd") + 0.5f, 500);
    text->SetText("abcdefghij");
    EXPECT_EQ(Lines(text->LayoutText()), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    text->m_horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines(text->LayoutText()), (std::vector<std::string>{"abcdefghij"}));
    EXPECT_FLOAT_EQ(text->PreferredWidth(), W("abcdefghij"));
}

TEST_F(Texts, TruncatesLinesThatDoNotFitAndAligns) {
    float lh = font->LineHeight(20);
    // Two lines fit in 2.5 line heights; the third would end at 3, so it is dropped whole.
    Size(300, lh * 2.5f);
    text->SetText("one\ntwo\nthree");
    EXPECT_EQ(Lines(text->LayoutText()), (std::vector<std::string>{"one", "two"}));
    text->m_verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->LayoutText().lineWidths.size(), 3u);
    EXPECT_NEAR(text->PreferredHeight(), lh * 3, 1e-3f);

    // Rect in its own space: x -150..150, y -h/2..h/2.
    text->SetText("one");
    text->m_alignment = TextAnchor::UpperLeft;
    Text::Layout l = text->LayoutText();
    EXPECT_FLOAT_EQ(l.glyphs[0].pen.x, -150.0f);
    // The box is 2.5 lines high, so its top is at 1.25 line heights, and the pen sits on the
    // baseline, one ascent below the top of the line.
    EXPECT_NEAR(l.glyphs[0].pen.y, lh * 1.25f - font->Ascent(20), 1e-3f);
    text->m_alignment = TextAnchor::MiddleCenter;
    l = text->LayoutText();
    EXPECT_NEAR(l.glyphs[0].pen.x, -W("one") / 2, 1e-3f);
    // A single centred line has its top half a line height above the middle.
    EXPECT_NEAR(l.glyphs[0].pen.y, lh / 2 - font->Ascent(20), 1e-3f);
    text->m_alignment = TextAnchor::LowerRight;
    l = text->LayoutText();
    EXPECT_NEAR(l.glyphs[0].pen.x, 150 - W("one"), 1e-3f);
    // The line's bottom rests on the box's lower edge at -1.25 line heights; its top is one line
    // height up and the baseline one ascent below that.
    EXPECT_NEAR(l.glyphs[0].pen.y, -lh * 1.25f + lh - font->Ascent(20), 1e-3f);
}

TEST_F(Texts, GlyphsAreBakedOnceIntoTheAtlasAndAFullPageIsNeverOverwritten) {
    EXPECT_TRUE(font->HasGlyph(0xFC));  // ü
    const Font::Glyph a = font->GetGlyph('A', 32);
    // The version is noted so that a repeated request can be shown to leave the page untouched.
    uint64_t v = font->PageVersion(a.page);
    EXPECT_GT(a.width, 10);
    EXPECT_GT(a.top, 15.0f);
    // Counts a glyph's strong pixels in its page, whose rows are kAtlasSize long. Comparing counts
    // shows whether later glyphs have overwritten it.
    auto ink = [&](const Font::Glyph& g) {
        int n = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x)
                n += font->PagePixels(g.page)[static_cast<size_t>(y) * Font::kAtlasSize + x] > 128;
        return n;
    };
    const int inkA = ink(a);
    EXPECT_GT(inkA, 20);
    const Font::Glyph again = font->GetGlyph('A', 32);
    EXPECT_EQ(again.x, a.x);
    EXPECT_EQ(font->PageVersion(a.page), v);
    // Big glyphs until the page is full: a second page opens, the first keeps its pixels.
    for (int size = 100; font->PageCount() == 1 && size < 400; size += 10)
        for (uint32_t cp = 'A'; cp <= 'Z'; ++cp) font->GetGlyph(cp, size);
    // The page count is tested between sizes, not between letters, so the rest of an alphabet may
    // still be baked after the second page opens. The limit of 400 ends the loop if no page ever
    // opens.
    ASSERT_EQ(font->PageCount(), 2);
    EXPECT_EQ(ink(a), inkA);
    EXPECT_EQ(font->GetGlyph('A', 32).page, a.page);
    font->Trim(1);
    EXPECT_EQ(font->PageCount(), 1);
    // The glyph is fetched again because the place stored in "a" need not hold after the trim.
    EXPECT_EQ(ink(font->GetGlyph('A', 32)), inkA) << "baked afresh after the trim";
    std::string error;
    EXPECT_FALSE(Font::LoadFile(std::string(VW_TEST_DATA) + "/engine/ui/Resources/UI/Anim/Spin.asset", error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos);
}

// A translated text reaches the Text of its object whichever of the two
// comes first, even before any other UI exists, and follows later changes.
TEST(LocalizedTexts, ReachTheTextOfTheirObject) {
    // A bare runtime without the fixture's canvas. No translations are set up, so the name itself
    // is the text to expect.
    Runtime runtime;
    GameObject* before = GameObject::CreateWith<RectTransform>("TranslatedFirst");
    auto* early = before->AddComponent<LocalizedText>();
    early->SetTranslationName("Start");
    // The name was set before this Text existed, so adding the Text must pick it up.
    auto* shown = before->AddComponent<Text>();
    EXPECT_EQ(shown->GetText(), "Start");

    GameObject* after = GameObject::CreateWith<RectTransform>("TextFirst");
    auto* label = after->AddComponent<Text>();
    label->SetText("placeholder");
    after->AddComponent<LocalizedText>()->SetTranslationName("Bus");
    EXPECT_EQ(label->GetText(), "Bus");

    // A later change reaches the Text on the same object and leaves the other label alone.
    early->SetTranslationName("Map1");
    EXPECT_EQ(shown->GetText(), "Map1");
    EXPECT_EQ(label->GetText(), "Bus");
}

} // namespace
