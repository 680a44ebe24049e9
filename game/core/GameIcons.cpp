/*
 * Paints the game's icons from formulas instead of image files. Each shape function takes a point
 * of the picture, with x and y over -1..1 and y upward, and returns a distance that is negative
 * inside the shape. `unite` joins shapes, `meet` keeps their overlap, and subtracting a small
 * number fattens and rounds an outline. An icon is a list of such functions with a colour each,
 * painted in order, so later layers cover earlier ones. The helpers build the shapes, and
 * `registerGameIcons` hands the finished lists to the painter under their names.
 */
#include "game/core/GameIcons.h"

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/IconPainter.h"
#include "engine/ui/IconShapes.h"

namespace game {

namespace {

using namespace engine::shapes;
using engine::IconLayer;

// One value fills all four components, alpha included, so this is opaque white.
const glm::vec4 kWhite{1.0f};

float boot(glm::vec2 p) {
    const float body = polygon(p, {{-0.1f, 0.8f}, {0.46f, 0.8f}, {0.4f, -0.06f}, {0.74f, -0.2f}, {0.9f, -0.4f},
                                   {0.88f, -0.58f}, {0.1f, -0.58f}, {0.1f, -0.72f}, {-0.14f, -0.72f}, {-0.14f, -0.3f}}) -
                       0.04f;
    // The spur's ring ends about where the short capsule starts, at x = -0.2, and the capsule runs
    // into the heel, so boot and spur read as one piece.
    const float spur = ring(p, {-0.3f, -0.5f}, 0.1f, 0.06f);
    return unite(body, unite(spur, capsule(p, {-0.2f, -0.5f}, {-0.12f, -0.5f}, 0.03f)));
}

// Where `p` falls in the own frame of a shape drawn about `c` and turned `deg` degrees anticlockwise.
glm::vec2 turned(glm::vec2 p, glm::vec2 c, float deg) {
    // The point is turned the opposite way to the shape. With 90 degrees, a point straight above
    // `c` at (0, 1) becomes (1, 0), so the shape's right-hand end shows at the top.
    const float a = glm::radians(-deg);
    const glm::vec2 q = p - c;
    return {q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
}

// A horse in mid-leap, seen from the side facing right, about the middle of its body: forelegs
// tucked under the chest, hind legs stretched back, neck and head reaching forward.
float leapingHorse(glm::vec2 p) {
    const float body = capsule(p, {-0.34f, 0.0f}, {0.26f, 0.02f}, 0.2f);
    const float neck = polygon(p, {{0.08f, 0.14f}, {0.34f, -0.1f}, {0.56f, 0.32f}, {0.44f, 0.44f}}) - 0.02f;
    const float head = unite(capsule(p, {0.48f, 0.42f}, {0.74f, 0.2f}, 0.07f), circle(p, {0.5f, 0.4f}, 0.09f));
    const float ear = capsule(p, {0.44f, 0.48f}, {0.4f, 0.58f}, 0.03f);
    const float mane = strokes(p, {{0.14f, 0.2f}, {0.3f, 0.34f}, {0.42f, 0.5f}}, 0.04f);
    const float fore = unite(strokes(p, {{0.24f, -0.1f}, {0.44f, -0.22f}, {0.3f, -0.38f}}, 0.05f),
                             strokes(p, {{0.16f, -0.12f}, {0.34f, -0.28f}, {0.2f, -0.42f}}, 0.05f));
    const float hind = unite(strokes(p, {{-0.38f, -0.06f}, {-0.6f, -0.2f}, {-0.86f, -0.22f}}, 0.055f),
                             strokes(p, {{-0.3f, -0.12f}, {-0.5f, -0.3f}, {-0.76f, -0.36f}}, 0.055f));
    const float tail = strokes(p, {{-0.5f, 0.08f}, {-0.7f, 0.06f}, {-0.84f, -0.06f}}, 0.06f);
    return unite(unite(unite(body, neck), unite(unite(head, ear), mane)), unite(unite(fore, hind), tail));
}

// A two-rail fence low in the picture, the bar the horse clears.
float fenceBar(glm::vec2 p) {
    // Posts reach from y = -0.96 to -0.44, a little above the upper rail's top at -0.48, and the
    // rails run past the posts on both sides.
    const float posts = unite(box(p, {-0.5f, -0.7f}, {0.07f, 0.26f}, 0.02f), box(p, {0.5f, -0.7f}, {0.07f, 0.26f}, 0.02f));
    const float rails = unite(box(p, {0.0f, -0.54f}, {0.72f, 0.06f}, 0.03f), box(p, {0.0f, -0.78f}, {0.72f, 0.06f}, 0.03f));
    return unite(posts, rails);
}

// The jump upgrade: a horse clearing a fence, leaping higher at each level. The horse is drawn a
// little small and nose up, so the highest leap still keeps its ears inside the picture.
float horseJump(glm::vec2 p, float lift) {
    constexpr float kHorseScale = 0.92f;
    constexpr float kNoseUpDeg = 14.0f;
    // Dividing the point by the scale shrinks the horse to 92 %; multiplying the result by it
    // turns the distance back into picture units, so it can be united with the unscaled fence. At
    // the highest lift used, 0.26, the ear tip comes to about y = 0.89, inside the picture's edge
    // at 1. A larger lift or nose-up angle has to be checked against that.
    return unite(leapingHorse(turned(p, {0.0f, lift}, kNoseUpDeg) / kHorseScale) * kHorseScale, fenceBar(p));
}

// Wide pictures for buttons of 2.4 : 1. They are painted square like every icon and stretched by the
// button's rect, so they are drawn squeezed: x runs over -2.4..2.4 here and comes out round there.
constexpr float kWide = 2.4f;
// A point at x = 0.5 of the square picture is treated as 1.2 here, so a circle tested in this
// frame is painted as a narrow ellipse and becomes round once the button stretches it.
glm::vec2 unsqueeze(glm::vec2 p) { return {p.x * kWide, p.y}; }

float wideFace(glm::vec2 q) { return box(q, {0, 0}, {kWide - 0.1f, 0.9f}, 0.42f); }
float wideFaceInner(glm::vec2 q) { return box(q, {0, 0.05f}, {kWide - 0.22f, 0.74f}, 0.32f); }

// Capital letters as strokes, each about 1 high and 0.7 wide, centred on `c`.
float letterM(glm::vec2 q, glm::vec2 c, float r) {
    return strokes(q - c, {{-0.36f, -0.5f}, {-0.36f, 0.5f}, {0.0f, -0.02f}, {0.36f, 0.5f}, {0.36f, -0.5f}}, r);
}
float letterA(glm::vec2 q, glm::vec2 c, float r) {
    return unite(strokes(q - c, {{-0.38f, -0.5f}, {0.0f, 0.5f}, {0.38f, -0.5f}}, r),
                 strokes(q - c, {{-0.22f, -0.12f}, {0.22f, -0.12f}}, r));
}
float letterX(glm::vec2 q, glm::vec2 c, float r) {
    return unite(strokes(q - c, {{-0.34f, -0.5f}, {0.34f, 0.5f}}, r), strokes(q - c, {{-0.34f, 0.5f}, {0.34f, -0.5f}}, r));
}
float letterF(glm::vec2 q, glm::vec2 c, float r) {
    return unite(strokes(q - c, {{-0.26f, -0.5f}, {-0.26f, 0.5f}, {0.3f, 0.5f}}, r),
                 strokes(q - c, {{-0.26f, 0.02f}, {0.18f, 0.02f}}, r));
}
float letterE(glm::vec2 q, glm::vec2 c, float r) {
    return unite(strokes(q - c, {{0.3f, 0.5f}, {-0.26f, 0.5f}, {-0.26f, -0.5f}, {0.3f, -0.5f}}, r),
                 strokes(q - c, {{-0.26f, 0.02f}, {0.2f, 0.02f}}, r));
}
float letterR(glm::vec2 q, glm::vec2 c, float r) {
    const glm::vec2 p = q - c;
    const float stem = strokes(p, {{-0.26f, -0.5f}, {-0.26f, 0.5f}, {0.04f, 0.5f}}, r);
    const float bar = strokes(p, {{-0.26f, 0.0f}, {0.04f, 0.0f}}, r);
    // Only the ring's right half is kept, since the second term is negative where x is beyond
    // 0.04. Its ends, at y = 0.5 and y = 0, meet the stem's top stroke and the bar. The strokes
    // take `r` as half their thickness and the ring takes the whole, hence 2r.
    const float bowl = meet(ring(p, {0.04f, 0.25f}, 0.25f, 2.0f * r), -(p.x - 0.04f));
    const float leg = strokes(p, {{0.0f, 0.0f}, {0.3f, -0.5f}}, r);
    return unite(unite(stem, bar), unite(bowl, leg));
}

// A wide button's rim and face in their colours, with what is printed on it over them.
std::vector<IconLayer> buttonFace(glm::vec4 rim, glm::vec4 face, std::vector<IconLayer> print) {
    // The order matters: rim, face, then print, each over the last. The print's functions get the
    // square picture's point like any other layer, so they must call `unsqueeze` themselves.
    std::vector<IconLayer> layers = {{[](glm::vec2 p) { return wideFace(unsqueeze(p)); }, rim},
                                     {[](glm::vec2 p) { return wideFaceInner(unsqueeze(p)); }, face}};
    layers.insert(layers.end(), print.begin(), print.end());
    return layers;
}

std::vector<IconLayer> moneyStack() {
    std::vector<IconLayer> stack;
    for (float y : {-0.5f, -0.16f, 0.18f}) {
        // The bundles go from bottom to top, and each is 0.52 high but only 0.34 above the last,
        // so it covers the upper part of the one below. The small x offset grows with y and leans
        // the stack slightly to the right.
        const glm::vec2 c(y * 0.12f, y);
        // `c` is captured by value because the painter's functions outlive this loop pass; a
        // reference would be left dangling.
        stack.push_back({[c](glm::vec2 p) { return box(p, c, {0.9f, 0.26f}, 0.07f); }, {0.16f, 0.46f, 0.2f, 1}});
        stack.push_back({[c](glm::vec2 p) { return box(p, c + glm::vec2(0, 0.02f), {0.8f, 0.18f}, 0.04f); },
                         {0.42f, 0.8f, 0.38f, 1}});
        stack.push_back({[c](glm::vec2 p) { return ring(p, c + glm::vec2(0, 0.02f), 0.1f, 0.05f); },
                         {0.16f, 0.46f, 0.2f, 1}});
    }
    return stack;
}

}  // namespace

void registerGameIcons() {
    using engine::IconPainter;
    // The pale disc sits 0.02 high on the dark one, leaving a rim of 0.16 at the top and 0.20 at
    // the bottom.
    IconPainter::define("coin", {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, {0.86f, 0.56f, 0.08f, 1}},
                                 {[](glm::vec2 p) { return circle(p, {0, 0.02f}, 0.76f); }, {1.0f, 0.8f, 0.18f, 1}},
                                 {[](glm::vec2 p) { return polygon(p, starPoints(0.48f, 0.21f)); }, {0.93f, 0.63f, 0.1f, 1}}});
    IconPainter::define("money-stack", moneyStack());
    // The upgrade panel: what each upgrade is, the mount previews, and the faces of its buttons.
    IconPainter::define("upgrade-speed", {{[](glm::vec2 p) {
                                               // A distance larger than that of any shape here, so
                                               // the first `unite` simply yields the first line.
                                               float lines = 1e9f;
                                               for (float y : {0.36f, 0.0f, -0.36f})
                                                   lines = unite(lines, capsule(p, {-0.9f, y}, {-0.36f + 0.1f * y, y}, 0.07f));
                                               // The lines' right ends shift with height, from x =
                                               // -0.32 at the top to -0.40 at the bottom, so they
                                               // end on a slant behind the boot.
                                               return unite(boot(p), lines);
                                           },
                                           kWhite}});
    IconPainter::define("upgrade-capacity", {{[](glm::vec2 p) {
                                                  float crates = 1e9f;
                                                  for (float y : {-0.62f, -0.12f, 0.38f})
                                                      crates = unite(crates, box(p, {-0.3f, y}, {0.5f, 0.2f}, 0.06f));
                                                  // The arrowhead's base lies at y = 0.34 and the
                                                  // shaft runs on to 0.4, so the two overlap without a
                                                  // gap.
                                                  const float head = polygon(p, {{0.4f, 0.34f}, {0.66f, 0.78f}, {0.92f, 0.34f}});
                                                  return unite(crates, unite(head, capsule(p, {0.66f, -0.78f}, {0.66f, 0.4f}, 0.09f)));
                                              },
                                              kWhite}});
    // The three jump icons differ in lift, 0.1 more each time, while the fence stays put; the
    // third adds a star.
    IconPainter::define("jump-1", {{[](glm::vec2 p) { return horseJump(p, 0.06f); }, kWhite}});
    IconPainter::define("jump-2", {{[](glm::vec2 p) { return horseJump(p, 0.16f); }, kWhite}});
    IconPainter::define("jump-3", {{[](glm::vec2 p) {
                                        const std::vector<glm::vec2> star = starPoints(0.2f, 0.09f);
                                        std::vector<glm::vec2> above;
                                        // The star's points are laid out around the origin, so
                                        // each is moved to set the star in the upper left, above
                                        // the horse's hindquarters.
                                        for (const glm::vec2& v : star) above.push_back(v + glm::vec2(-0.62f, 0.66f));
                                        return unite(horseJump(p, 0.26f), polygon(p, above));
                                    },
                                    kWhite}});
    // The coin spans x from -2.07 to -1.03 of a face that reaches 2.18 to either side, so
    // everything right of it stays bare.
    IconPainter::define("upgrade-button",
                        buttonFace({0.12f, 0.47f, 0.22f, 1}, {0.2f, 0.66f, 0.32f, 1},
                                   {{[](glm::vec2 p) { return circle(unsqueeze(p), {-1.55f, 0.02f}, 0.52f); },
                                     {0.86f, 0.56f, 0.08f, 1}},
                                    {[](glm::vec2 p) { return circle(unsqueeze(p), {-1.55f, 0.04f}, 0.4f); },
                                     {1.0f, 0.8f, 0.18f, 1}}}));
    IconPainter::define("upgrade-button-free", buttonFace({0.8f, 0.36f, 0.06f, 1}, {0.98f, 0.55f, 0.14f, 1},
                                                          {{[](glm::vec2 p) {
                                                                const glm::vec2 q = unsqueeze(p) - glm::vec2(0.0f, 0.02f);
                                                                const float r = 0.09f;
                                                                // The centres are spaced so that the word is
                                                                // balanced: with the stroke's thickness, F begins at
                                                                // x = -1.55 and the last E ends at 1.55.
                                                                return unite(unite(letterF(q, {-1.2f, 0}, r), letterR(q, {-0.42f, 0}, r)),
                                                                             unite(letterE(q, {0.38f, 0}, r), letterE(q, {1.16f, 0}, r)));
                                                            },
                                                            kWhite}}));
    IconPainter::define("upgrade-button-max", buttonFace({0.78f, 0.52f, 0.04f, 1}, {1.0f, 0.78f, 0.2f, 1},
                                                         {{[](glm::vec2 p) {
                                                               const glm::vec2 q = unsqueeze(p) - glm::vec2(0.0f, 0.02f);
                                                               const float r = 0.1f;
                                                               // The letters' dark brown comes from the layer's
                                                               // colour below; these functions give only the
                                                               // outline, so all three letters share one layer.
                                                               return unite(letterM(q, {-0.92f, 0}, r),
                                                                            unite(letterA(q, {0.0f, 0}, r), letterX(q, {0.9f, 0}, r)));
                                                           },
                                                           {0.42f, 0.24f, 0.02f, 1}}}));
    // The paper is 0.08 smaller than the brown sheet on every side, which leaves the border, and
    // the star's 0.34 tips stay within the ring of radius 0.4.
    IconPainter::define("wanted-poster",
                        {{[](glm::vec2 p) { return box(p, {0, 0}, {0.76f, 0.96f}, 0.05f); }, {0.55f, 0.38f, 0.18f, 1}},
                         {[](glm::vec2 p) { return box(p, {0, 0}, {0.68f, 0.88f}, 0.03f); }, {0.95f, 0.87f, 0.66f, 1}},
                         {[](glm::vec2 p) { return ring(p, {0, 0.02f}, 0.4f, 0.05f); }, {0.62f, 0.44f, 0.22f, 1}},
                         {[](glm::vec2 p) { return polygon(p, starPoints(0.34f, 0.15f)) + 0.0f; }, {0.85f, 0.62f, 0.12f, 1}}});
}

}  // namespace game
