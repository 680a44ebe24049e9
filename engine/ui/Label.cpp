/*
 * Breaks text into lines, settles a font size and builds a textured quad for each glyph with a
 * width, which paint then tints and places. layout() does this work for paint, fittedFontSize and
 * lineCount, and returns early while the fields and rect size match the copies it kept. Line
 * widths are measured in ems, so one measure serves any size once multiplied by it. preferredSize
 * stays outside that cache and measures without wrapping.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {
float measure(Font& font, std::u32string_view s) {
    float w = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        w += font.glyph(s[i]).advance;
        if (i + 1 < s.size()) w += font.kerning(s[i], s[i + 1]);
    }
    return w;
}

std::u32string_view trimEnd(std::u32string_view s) {
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    return s;
}
}  // namespace

Label::Label() { raycastTarget = false; }

void Label::describe(FieldVisitor& v) {
    Graphic::describe(v);
    v.field("text", text);
    v.field("fontSize", fontSize);
    v.field("alignment", alignment);
    v.field("wrap", wrap);
    v.field("bestFit", bestFit);
    v.field("minFontSize", minFontSize);
    v.field("lineSpacing", lineSpacing);
}

std::vector<Label::Line> Label::breakLines(Font& font, const std::u32string& all, float maxWidthEm) const {
    std::vector<Line> out;
    auto push = [&](std::u32string_view line) {
        // The line keeps its trailing spaces but its width leaves them out, so centred and
        // right-aligned text lines up by its last letter.
        out.push_back({std::u32string(line), measure(font, trimEnd(line))});
    };
    std::size_t start = 0;
    // The test is <= so that an empty text, or one ending in a newline, still gives a final empty
    // line: "a\n" makes two. The result therefore holds at least one line, which the height sums
    // rely on.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        const std::u32string_view para = std::u32string_view(all).substr(start, end - start);
        // Greedy, one pass: widen the line character by character; when a letter would stick out,
        // break at the last space, or inside a word that is longer than the whole line.
        std::size_t lineStart = 0;
        std::size_t lastSpace = std::u32string_view::npos;
        float width = 0.0f;
        for (std::size_t i = 0; i < para.size(); ++i) {
            const char32_t c = para[i];
            const float grown = width + font.glyph(c).advance + (i > lineStart ? font.kerning(para[i - 1], c) : 0.0f);
            // A space is noted as a place to break but does not cause one itself, so spaces may
            // run past the limit.
            if (c == U' ') {
                lastSpace = i;
            } else if (grown > maxWidthEm && i > lineStart) {
                // With equal advances, no kerning and room for four characters, "aa bbb" overflows
                // at its second b: "aa" is pushed, the new line starts at the first b, and its
                // width is measured afresh as two characters.
                if (lastSpace != std::u32string_view::npos && lastSpace > lineStart) {
                    push(para.substr(lineStart, lastSpace - lineStart));
                    lineStart = lastSpace;
                    while (lineStart < i && para[lineStart] == U' ') ++lineStart;
                } else {
                    push(para.substr(lineStart, i - lineStart));
                    lineStart = i;
                }
                lastSpace = std::u32string_view::npos;
                width = measure(font, para.substr(lineStart, i + 1 - lineStart));
                continue;
            }
            width = grown;
        }
        push(para.substr(lineStart));
        start = end + 1;
    }
    return out;
}

bool Label::fits(Font& font, const std::u32string& all, float size, const glm::vec2& box) const {
    // size must be above zero here; layout() tries nothing smaller than a positive lower bound.
    const float maxEm = wrap ? box.x / size : std::numeric_limits<float>::infinity();
    const std::vector<Line> lines = breakLines(font, all, maxEm);
    const float slack = 1e-3f;
    for (const Line& l : lines) {
        // Needed with wrap on as well, since a character wider than the box still gets a line of
        // its own.
        if (l.width * size > box.x + slack) return false;
    }
    const float n = static_cast<float>(lines.size());
    // n lines have n - 1 steps between their baselines, plus the first line's ascent and the last
    // line's descent.
    const float height = ((n - 1.0f) * font.lineHeight() * lineSpacing + font.ascent() - font.descent()) * size;
    return height <= box.y + slack;
}

void Label::layout(const glm::vec2& size) {
    // A new field that affects the quads must be added both to this test and to the copies below,
    // or the text keeps its old layout. Colour is absent because paint passes it with each quad.
    if (laidText_ == text && laidFontSize_ == fontSize && laidSize_ == size && laidAlignment_ == alignment &&
        laidWrap_ == wrap && laidBestFit_ == bestFit && laidMin_ == minFontSize && laidSpacing_ == lineSpacing) {
        return;
    }
    laidText_ = text;
    laidFontSize_ = fontSize;
    laidSize_ = size;
    laidAlignment_ = alignment;
    laidWrap_ = wrap;
    laidBestFit_ = bestFit;
    laidMin_ = minFontSize;
    laidSpacing_ = lineSpacing;
    quads_.clear();

    Font& font = scene().system<Font>();
    const std::u32string all = Font::decodeUtf8(text);
    float em = std::max(fontSize, 0.0f);
    if (bestFit && em > 0.0f && !fits(font, all, em, size)) {
        // The largest size that fits, to within a hundredth of a unit.
        float lo = std::min(std::max(minFontSize, 0.01f), em);
        float hi = em;
        // If even the lower bound does not fit, the search is skipped and the text overflows at
        // that size. Otherwise lo is a size that fits and hi one that does not; a gap from 12 to
        // 40 closes in 12 halvings.
        if (fits(font, all, lo, size)) {
            while (hi - lo > 0.01f) {
                const float mid = (lo + hi) * 0.5f;
                (fits(font, all, mid, size) ? lo : hi) = mid;
            }
        }
        em = lo;
    }
    fitted_ = em;
    if (em <= 0.0f) {
        lines_ = 0;
        return;
    }
    const std::vector<Line> lines = breakLines(font, all, wrap ? size.x / em : std::numeric_limits<float>::infinity());
    lines_ = lines.size();

    // This relies on the order of TextAlignment: BottomCentre is 7, giving column 1 and row 2.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 top, 1 middle, 2 bottom
    const float step = font.lineHeight() * lineSpacing * em;
    const float blockHeight = static_cast<float>(lines.size() - 1) * step + (font.ascent() - font.descent()) * em;
    // y runs up from the rect's bottom, and top is the upper edge of the text block. A block 40
    // high in a rect 100 high gets a top of 100, 70 or 40 for the three rows.
    float top = size.y;
    if (row == 1) top = (size.y + blockHeight) * 0.5f;
    if (row == 2) top = blockHeight;
    float baseline = top - font.ascent() * em;
    for (const Line& line : lines) {
        const float width = line.width * em;
        float cursor = 0.0f;
        if (column == 1) cursor = (size.x - width) * 0.5f;
        if (column == 2) cursor = size.x - width;
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const char32_t c = line.chars[i];
            const Font::Glyph& g = font.glyph(c);
            // A glyph without width, typically a space, makes no quad but still advances the
            // cursor.
            if (g.max.x > g.min.x) {
                const glm::vec2 lo = glm::vec2(cursor, baseline) + g.min * em;
                const glm::vec2 hi = glm::vec2(cursor, baseline) + g.max * em;
                quads_.push_back({{lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)},
                                  {g.uvMin, glm::vec2(g.uvMax.x, g.uvMin.y), g.uvMax, glm::vec2(g.uvMin.x, g.uvMax.y)}});
            }
            cursor += g.advance * em;
            if (i + 1 < line.chars.size()) cursor += font.kerning(c, line.chars[i + 1]) * em;
        }
        baseline -= step;
    }
}

glm::vec2 Label::currentSize() const { return RectLayout::placementOf(object()).rect.size(); }

float Label::fittedFontSize() {
    layout(currentSize());
    return fitted_;
}

std::size_t Label::lineCount() {
    layout(currentSize());
    return lines_;
}

glm::vec2 Label::preferredSize() {
    Font& font = scene().system<Font>();
    const std::vector<Line> lines =
        breakLines(font, Font::decodeUtf8(text), std::numeric_limits<float>::infinity());
    float width = 0.0f;
    for (const Line& l : lines) width = std::max(width, l.width);
    const float n = static_cast<float>(lines.size());
    const float height = (n - 1.0f) * font.lineHeight() * lineSpacing + font.ascent() - font.descent();
    return glm::vec2(width, height) * fontSize;
}

void Label::paint(UiPainter& painter) {
    const glm::vec4 c = drawColor();
    if (text.empty() || c.w <= 0.0f) return;
    const CanvasRect r = painter.rect();
    layout(r.size());
    if (quads_.empty()) return;
    const TextureId atlas = scene().system<Font>().texture();
    // Corners are relative to the rect's lower-left corner, so a rect that moves without changing
    // size reuses the cached quads.
    for (const Quad& q : quads_) {
        painter.quad(atlas, true, {r.min + q.corners[0], r.min + q.corners[1], r.min + q.corners[2], r.min + q.corners[3]},
                     q.uvs, c);
    }
}

}  // namespace engine
