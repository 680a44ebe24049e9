/*
 * Checks text from its bytes to its quads: decoding UTF-8, loading the font, breaking and fitting
 * lines, and placing the glyphs in the label's rect. Most label checks measure the drawn box
 * instead of single glyphs, so they allow for the margin that the distance field adds around the
 * ink. The font tests need no canvas, but loading the default font needs that file on the machine.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/render/ImageStore.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

class Labels : public uitest::UiScene {
protected:
    Label& labelIn(glm::vec2 centre, glm::vec2 size, const std::string& text) {
        RectLayout& r = element("Label", nullptr, {0, 0}, centre, size);
        Label& l = r.object().addComponent<Label>();
        l.text = text;
        return l;
    }
};

TEST_F(Labels, TextIsDrawnFromTheDistanceFieldAtlas) {
    // The application names the letters of its texts before any is drawn; these are Turkish.
    std::u32string letters;
    for (char32_t c = 0x20; c < 0x7F; ++c) letters.push_back(c);
    Font::setCharacters(letters + U"çÇğĞıİöÖşŞüÜ₺");
    labelIn({540, 960}, {600, 100}, "Çiftlik 120₺");
    const auto& batches = drawn();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0].distanceField);
    EXPECT_EQ(batches[0].texture, scene.system<ImageStore>().find(Font::kAtlasName));
    // Characters are counted, not bytes: Ç, six more letters, three digits and ₺ make 11, although
    // Ç takes two bytes in UTF-8 and ₺ three.
    EXPECT_EQ(batches[0].vertices.size(), 6u * 11u) << "one quad per visible character, none for the space";
    Font& font = ui().font();
    for (char32_t c : std::u32string(U"çÇğĞıİöÖşŞüÜ₺")) EXPECT_TRUE(font.has(c)) << static_cast<unsigned>(c);
}

TEST_F(Labels, AlignmentPlacesTheTextInsideTheRect) {
    // A 600 × 200 rect at 240..840 × 860..1060.
    struct Case {
        TextAlignment alignment;
        int column, row;  // expected side: -1 low, 0 middle, 1 high
    };
    const Case cases[] = {
        {TextAlignment::TopLeft, -1, 1},    {TextAlignment::MiddleCentre, 0, 0},
        {TextAlignment::BottomRight, 1, -1}, {TextAlignment::TopCentre, 0, 1},
        {TextAlignment::MiddleRight, 1, 0},
    };
    Label& label = labelIn({540, 960}, {600, 200}, "Sold");
    // Glyph quads carry the distance field's margin beyond the letters' ink.
    const float margin = ui().font().fieldRange() * label.fontSize + 0.5f;
    for (const Case& c : cases) {
        label.alignment = c.alignment;
        const uitest::Coverage cov = uitest::coverage(drawn());
        const CanvasRect& b = cov.bounds;
        EXPECT_GE(b.min.x, 240.0f - margin);
        EXPECT_LE(b.max.x, 840.0f + margin);
        EXPECT_GE(b.min.y, 860.0f - margin);
        EXPECT_LE(b.max.y, 1060.0f + margin);
        const float x = b.centre().x - 540.0f, y = b.centre().y - 960.0f;
        // A text edge within 20 units of the rect's side counts as aligned to that side, and a
        // centre within 8 of the middle as centred. Anything else becomes 9, which matches no
        // expected value and so fails the case.
        const int column = b.min.x < 260.0f ? -1 : b.max.x > 820.0f ? 1 : std::abs(x) < 8.0f ? 0 : 9;
        const int row = y > 40.0f ? 1 : y < -40.0f ? -1 : std::abs(y) < 12.0f ? 0 : 9;
        EXPECT_EQ(column, c.column) << static_cast<int>(c.alignment);
        EXPECT_EQ(row, c.row) << static_cast<int>(c.alignment);
    }
}

TEST_F(Labels, WrappingBreaksBetweenWordsAndBestFitShrinksToFit) {
    Label& label = labelIn({540, 960}, {300, 200}, "Buy the new pen for your cows");
    label.fontSize = 40.0f;
    label.wrap = false;
    EXPECT_EQ(label.lineCount(), 1u);
    label.wrap = true;
    const std::size_t lines = label.lineCount();
    EXPECT_GE(lines, 2u);
    const float margin = 2.0f * ui().font().fieldRange() * label.fontSize + 0.5f;  // the field's margin, both ends
    EXPECT_LE(uitest::coverage(drawn()).bounds.size().x, 300.0f + margin) << "wrapped lines stay inside";

    label.text = "Line one\nLine two";
    EXPECT_EQ(label.lineCount(), 2u) << "a newline always breaks";

    label.text = "A very long title that cannot fit";
    label.wrap = false;
    // With wrapping off the title has to stay on one line, so the font size is the only thing that
    // can give.
    label.bestFit = true;
    const float fitted = label.fittedFontSize();
    EXPECT_LT(fitted, 40.0f);
    EXPECT_GE(fitted, label.minFontSize);
    // The margin was worked out for size 40 and shrinks with the font: at a fitted size of 20 only
    // half of it is allowed.
    EXPECT_LE(uitest::coverage(drawn()).bounds.size().x, 300.0f + margin * fitted / 40.0f) << "shrunk to the width";
    EXPECT_GT(uitest::coverage(drawn()).bounds.size().x, 280.0f) << "and no smaller than it has to be";
    label.text = "Hi";
    // The label's own font size is the ceiling for best fit, which shrinks text but does not
    // enlarge it to fill the rect.
    EXPECT_FLOAT_EQ(label.fittedFontSize(), 40.0f) << "short text keeps its size";
    const glm::vec2 preferred = label.preferredSize();
    EXPECT_GT(preferred.x, 0.0f);
    EXPECT_LT(preferred.x, 80.0f);
}

TEST(FontFile, AMissingFontIsAClearErrorNamingThePath) {
    Scene scene;
    Font& font = scene.system<Font>();
    font.setPath("/nonexistent/fonts/Missing.ttf");
    try {
        font.load();
        FAIL() << "loaded a font that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << e.what();
    }
    // The same font object must still be usable after the failed load, once it has a path that
    // exists.
    font.setPath(std::string(Font::kDefaultPath));
    EXPECT_NO_THROW(font.load()) << "the default font of the machine: " << Font::kDefaultPath;
}

TEST(FontFile, Utf8DecodesTurkishTextAndMarksBrokenBytes) {
    EXPECT_EQ(Font::decodeUtf8("Işık ₺"), std::u32string(U"Işık ₺"));
    EXPECT_EQ(Font::decodeUtf8("a\xC3"), std::u32string(U"a\uFFFD")) << "cut off in the middle of a letter";
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The bad byte costs one replacement mark and decoding goes on with the next character.
    EXPECT_EQ(Font::decodeUtf8("\xFF" "b"), std::u32string(U"\uFFFDb"));
}

}  // namespace
