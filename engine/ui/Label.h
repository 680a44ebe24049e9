#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

// Where text sits in its label's rect.
enum class TextAlignment {
    TopLeft, TopCentre, TopRight,
    MiddleLeft, MiddleCentre, MiddleRight,
    BottomLeft, BottomCentre, BottomRight,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::string_view names[] = {"TopLeft",    "TopCentre",    "TopRight",
                                                 "MiddleLeft", "MiddleCentre", "MiddleRight",
                                                 "BottomLeft", "BottomCentre", "BottomRight"};
};

// Text in the element's rect, drawn from the font's distance field atlas so it is crisp at any scale.
// UTF-8; "\n" starts a new line. With wrap on, lines break between words to fit the rect's width;
// with best fit on, the size shrinks (not below minFontSize) until the text fits the rect.
// Labels let pointer presses through unless raycastTarget is switched on.
class Label : public Graphic {
public:
    std::string text;                                    // UTF-8
    float fontSize = 40.0f;                              // em size, canvas units
    TextAlignment alignment = TextAlignment::MiddleCentre;  // placement in the rect
    bool wrap = true;                                    // break lines to the rect's width
    bool bestFit = false;                                // shrink to fit the rect
    float minFontSize = 12.0f;                           // best fit goes no smaller
    float lineSpacing = 1.0f;                            // multiple of the font's line height

    Label();
    void describe(FieldVisitor& v) override;
    void paint(UiPainter& painter) override;

    float fittedFontSize();              // the size the text is drawn at in its current rect
    std::size_t lineCount();             // lines it takes in its current rect
    glm::vec2 preferredSize();           // width and height of the text on one line per "\n", at fontSize

private:
    struct Quad {
        std::array<glm::vec2, 4> corners;  // own units, relative to the rect's bottom-left corner
        std::array<glm::vec2, 4> uvs;
    };
    struct Line {
        std::u32string chars;
        float width = 0.0f;  // em
    };
    void layout(const glm::vec2& size);
    std::vector<Line> breakLines(Font& font, const std::u32string& all, float maxWidthEm) const;
    bool fits(Font& font, const std::u32string& all, float size, const glm::vec2& box) const;
    glm::vec2 currentSize() const;

    // What the cached quads were made for.
    std::string laidText_;
    float laidFontSize_ = -1.0f, laidMin_ = 0.0f, laidSpacing_ = 0.0f;
    glm::vec2 laidSize_{-1.0f};
    TextAlignment laidAlignment_ = TextAlignment::MiddleCentre;
    bool laidWrap_ = false, laidBestFit_ = false;
    float fitted_ = 0.0f;
    std::size_t lines_ = 0;
    std::vector<Quad> quads_;
};

}  // namespace engine
