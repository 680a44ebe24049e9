/*
 * Draws the level-end artwork as code: each shape is a function giving a point's signed distance
 * to an outline, negative inside, and an icon is a list of such shapes with colours, later layers
 * painted over earlier ones. define() registers them with IconPainter by name. Prizes come from
 * series() and are registered twice, in colour and as a one-colour silhouette, while flags pass
 * through flag(), which trims them to a common plate. prizes(), flags() and silhouetteOf() give
 * callers the names, which have to match the ones registered here.
 */
#include "game/core/LevelEndIcons.h"

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/ui/IconPainter.h"
#include "engine/ui/IconShapes.h"

namespace game {

namespace {

using namespace engine::shapes;
using engine::IconLayer;
using Shape = std::function<float(glm::vec2)>;

const glm::vec4 kShadow{0.16f, 0.14f, 0.2f, 1.0f};

float horseshoe(glm::vec2 p) {
    // The box removes the ring below y = -0.12. The legs reach up to 0.06, so they overlap the
    // arch and leave no seam.
    const float arch = cut(ring(p, {0.0f, 0.1f}, 0.56f, 0.3f), box(p, {0.0f, -0.62f}, {0.9f, 0.5f}, 0.0f));
    const float legs = unite(box(p, {-0.56f, -0.3f}, {0.15f, 0.36f}, 0.06f), box(p, {0.56f, -0.3f}, {0.15f, 0.36f}, 0.06f));
    return unite(arch, legs);
}

float horseshoeHoles(glm::vec2 p) {
    // Starts far outside everything, so the first circle always wins the minimum.
    float d = 1e9f;
    for (float a : {150.0f, 115.0f, 65.0f, 30.0f}) {
        const float r = glm::radians(a);
        // The holes sit on the middle line of the arch, using the same centre and radius as the
        // ring in horseshoe(); change them together. At 150 degrees the hole is at about (-0.48,
        // 0.38), mirrored by the one at 30.
        d = std::min(d, circle(p, glm::vec2(0.0f, 0.1f) + 0.56f * glm::vec2(std::cos(r), std::sin(r)), 0.06f));
    }
    return unite(d, unite(circle(p, {-0.56f, -0.42f}, 0.06f), circle(p, {0.56f, -0.42f}, 0.06f)));
}

float hat(glm::vec2 p) {
    const float brim = box(p, {0.0f, -0.28f}, {0.92f, 0.12f}, 0.12f);
    // Subtracting from a distance swells the shape, here by 0.06, which also rounds the corners.
    // The two middle points at 0.38, lower than the peaks at 0.5, make the dent in the top.
    const float crown = polygon(p, {{-0.48f, -0.2f}, {0.48f, -0.2f}, {0.4f, 0.5f}, {0.12f, 0.38f}, {-0.12f, 0.38f}, {-0.4f, 0.5f}}) - 0.06f;
    return unite(brim, crown);
}

// The box runs from y = -0.16, the top of the brim, up to 0. Meeting it with the hat trims its
// ends to the slanted sides of the crown.
float hatBand(glm::vec2 p) { return meet(hat(p), box(p, {0.0f, -0.08f}, {0.6f, 0.08f}, 0.0f)); }

float cactus(glm::vec2 p) {
    const float trunk = capsule(p, {0.0f, -0.78f}, {0.0f, 0.66f}, 0.2f);
    // Each arm is a level piece starting at the trunk's edge and an upright one from the same
    // elbow; their round ends close the corner.
    const float left = unite(capsule(p, {-0.2f, -0.12f}, {-0.5f, -0.12f}, 0.13f), capsule(p, {-0.5f, -0.12f}, {-0.5f, 0.34f}, 0.13f));
    const float right = unite(capsule(p, {0.2f, 0.1f}, {0.5f, 0.1f}, 0.13f), capsule(p, {0.5f, 0.1f}, {0.5f, 0.5f}, 0.13f));
    return unite(trunk, unite(left, right));
}

float cactusRibs(glm::vec2 p) {
    // The stripes are longer than the arms' rows need and are cut to the cactus outline, so they
    // cannot stick out past the trunk's round top.
    return meet(cactus(p), unite(box(p, {-0.07f, 0.0f}, {0.015f, 0.9f}, 0.0f), box(p, {0.07f, 0.0f}, {0.015f, 0.9f}, 0.0f)));
}

float wheel(glm::vec2 p) {
    float d = unite(ring(p, {0, 0}, 0.78f, 0.14f), circle(p, {0, 0}, 0.18f));
    for (int i = 0; i < 6; ++i) {
        // Each capsule runs right through the hub, so six of them, 30 degrees apart over half a
        // turn, give twelve spokes. They stop at 0.74, within the rim.
        const float a = glm::radians(30.0f * static_cast<float>(i));
        const glm::vec2 dir(std::cos(a), std::sin(a));
        d = unite(d, capsule(p, -0.74f * dir, 0.74f * dir, 0.05f));
    }
    return d;
}

// The outline is kept apart from the colours because the silhouette needs only the full shape,
// without holes, bands or ribs.
struct Prize {
    const char* name;
    Shape outline;
    std::vector<IconLayer> colours;
};

std::vector<Prize> series() {
    // Adding to a distance shrinks a shape: horseshoe + 0.08 leaves the darker first layer showing
    // as a rim 0.08 wide.
    return {
        {"prize-horseshoe", horseshoe,
         {{horseshoe, {0.55f, 0.58f, 0.64f, 1}}, {[](glm::vec2 p) { return horseshoe(p) + 0.08f; }, {0.78f, 0.8f, 0.86f, 1}},
          {horseshoeHoles, {0.3f, 0.3f, 0.36f, 1}}}},
        {"prize-hat", hat, {{hat, {0.48f, 0.3f, 0.14f, 1}}, {hatBand, {0.82f, 0.2f, 0.16f, 1}}}},
        {"prize-cactus", cactus, {{cactus, {0.2f, 0.55f, 0.24f, 1}}, {cactusRibs, {0.12f, 0.38f, 0.16f, 1}}}},
        {"prize-wagon-wheel", wheel,
         {{wheel, {0.55f, 0.34f, 0.16f, 1}}, {[](glm::vec2 p) { return circle(p, {0, 0}, 0.1f); }, {0.3f, 0.3f, 0.34f, 1}}}},
    };
}

// The dial's bands, widest first so each narrower one paints over it: the factor 2 band reaches past
// the needle's swing, 3 to 20 degrees either side of straight up, 4 to 10, 5 to 5.
float band(glm::vec2 p, float halfDeg) {
    // The hub lies near the bottom, so the band stands between y = -0.15 and 0.85 straight above
    // it. At 34 degrees the outer edge reaches x = 1.75 * sin 34, about 0.98, just inside the
    // icon.
    const glm::vec2 hub(0.0f, -0.9f);
    return meet(wedge(p, hub, 90.0f, halfDeg), cut(circle(p, hub, 1.75f), circle(p, hub, 0.75f)));
}

void flag(const char* name, std::vector<IconLayer> stripes) {
    std::vector<IconLayer> layers = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.92f, 0.64f}, 0.08f); }, {0.2f, 0.2f, 0.2f, 1}}};
    for (IconLayer& s : stripes) {
        // Copied into the new function, since stripes ends with this call. The trim box is 0.06
        // smaller than the dark plate on each side, which leaves the plate visible as a border.
        Shape inner = s.shape;
        layers.push_back({[inner](glm::vec2 p) { return meet(inner(p), box(p, {0, 0}, {0.86f, 0.58f}, 0.05f)); }, s.color});
    }
    engine::IconPainter::define(name, std::move(layers));
}

}  // namespace

const std::vector<std::string>& LevelEndIcons::prizes() {
    // These names repeat those in series(), so a prize added or renamed there must be changed here
    // too. The static list lets callers keep the reference.
    static const std::vector<std::string> names = {"prize-horseshoe", "prize-hat", "prize-cactus", "prize-wagon-wheel"};
    return names;
}

const std::vector<std::string>& LevelEndIcons::flags() {
    static const std::vector<std::string> names = {"flag-1", "flag-2", "flag-3", "flag-4", "flag-5", "flag-6"};
    return names;
}

std::string LevelEndIcons::silhouetteOf(const std::string& prize) { return prize + "-shadow"; }

void LevelEndIcons::define() {
    using engine::IconPainter;
    for (Prize& prize : series()) {
        IconPainter::define(prize.name, prize.colours);
        // The outline is the same function as the prize's first colour layer, so silhouette and
        // coloured icon share their edge exactly.
        IconPainter::define(silhouetteOf(prize.name), {{prize.outline, kShadow}});
    }

    IconPainter::define("multiplier-dial",
                        {{[](glm::vec2 p) { return band(p, 34.0f); }, {0.86f, 0.3f, 0.22f, 1}},
                         {[](glm::vec2 p) { return band(p, 20.0f); }, {0.95f, 0.6f, 0.16f, 1}},
                         {[](glm::vec2 p) { return band(p, 10.0f); }, {0.98f, 0.84f, 0.2f, 1}},
                         {[](glm::vec2 p) { return band(p, 5.0f); }, {0.3f, 0.78f, 0.32f, 1}}});
    // The pointer narrows from 0.72 across at its base to 0.16 at the tip; the disc at the base
    // has the same colour and merges with it.
    IconPainter::define("multiplier-needle",
                        {{[](glm::vec2 p) { return polygon(p, {{-0.36f, -0.86f}, {0.36f, -0.86f}, {0.08f, 0.95f}, {-0.08f, 0.95f}}); },
                          {0.22f, 0.16f, 0.12f, 1}},
                         {[](glm::vec2 p) { return circle(p, {0.0f, -0.84f}, 0.15f); }, {0.22f, 0.16f, 0.12f, 1}}});
    IconPainter::define("prize-glow", {{[](glm::vec2 p) {
                                            float d = 1e9f;
                                            // Eight rays 45 degrees apart, each 9 degrees to
                                            // either side of its middle, so 18 degrees of light
                                            // alternate with 27 of gap.
                                            for (int i = 0; i < 8; ++i) d = std::min(d, wedge(p, {0, 0}, 45.0f * static_cast<float>(i), 9.0f));
                                            return meet(d, circle(p, {0, 0}, 0.98f));
                                        },
                                        {1.0f, 0.93f, 0.55f, 0.75f}}});
    // The lighter face is smaller and set 0.06 higher than the dark base. It leaves 0.2 of base
    // showing below but only 0.08 above and at the sides, which reads as a raised button.
    IconPainter::define("button-next", {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.9f}, 0.3f); }, {0.16f, 0.5f, 0.26f, 1}},
                                        {[](glm::vec2 p) { return box(p, {0, 0.06f}, {0.88f, 0.76f}, 0.24f); }, {0.2f, 0.64f, 0.32f, 1}}});
    IconPainter::define("button-claim", {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.9f}, 0.3f); }, {0.72f, 0.46f, 0.04f, 1}},
                                         {[](glm::vec2 p) { return box(p, {0, 0.06f}, {0.88f, 0.76f}, 0.24f); }, {0.98f, 0.74f, 0.16f, 1}}});
    IconPainter::define("trophy",
                        {{[](glm::vec2 p) {
                              const float cup = meet(circle(p, {0, 0.3f}, 0.58f), box(p, {0, 0.5f}, {0.7f, 0.6f}, 0.0f));
                              // Each ring is centred almost on the cup's side, so its inner half
                              // disappears into the cup and the outer half shows as a handle.
                              const float handles = unite(ring(p, {-0.56f, 0.42f}, 0.2f, 0.07f), ring(p, {0.56f, 0.42f}, 0.2f, 0.07f));
                              const float stem = unite(box(p, {0, -0.4f}, {0.1f, 0.2f}, 0.0f), box(p, {0, -0.7f}, {0.42f, 0.12f}, 0.05f));
                              return unite(unite(cup, handles), stem);
                          },
                          {0.98f, 0.76f, 0.16f, 1}}});

    // Box sizes are half extents, so bars at 0.4, 0 and -0.4 with 0.2 meet edge to edge. They
    // reach 0.6, just past the 0.58 where flag() trims them, so no plate shows between.
    flag("flag-1", {{[](glm::vec2 p) { return box(p, {0, 0.4f}, {1, 0.2f}, 0); }, {0.86f, 0.16f, 0.2f, 1}},
                    {[](glm::vec2 p) { return box(p, {0, 0}, {1, 0.2f}, 0); }, {1, 1, 1, 1}},
                    {[](glm::vec2 p) { return box(p, {0, -0.4f}, {1, 0.2f}, 0); }, {0.16f, 0.3f, 0.7f, 1}}});
    flag("flag-2", {{[](glm::vec2 p) { return box(p, {-0.58f, 0}, {0.29f, 1}, 0); }, {0.1f, 0.55f, 0.3f, 1}},
                    {[](glm::vec2 p) { return box(p, {0, 0}, {0.29f, 1}, 0); }, {1, 1, 1, 1}},
                    {[](glm::vec2 p) { return box(p, {0.58f, 0}, {0.29f, 1}, 0); }, {0.9f, 0.5f, 0.1f, 1}}});
    // The ground and the arms of the cross are drawn oversized and left to flag() to cut to the
    // plate.
    flag("flag-3", {{[](glm::vec2 p) { return box(p, {0, 0}, {1, 1}, 0); }, {0.85f, 0.12f, 0.16f, 1}},
                    {[](glm::vec2 p) { return unite(box(p, {-0.2f, 0}, {0.1f, 1}, 0), box(p, {0, 0}, {1, 0.1f}, 0)); }, {1, 1, 1, 1}}});
    flag("flag-4", {{[](glm::vec2 p) { return box(p, {0, 0}, {1, 1}, 0); }, {1, 1, 1, 1}},
                    {[](glm::vec2 p) { return circle(p, {0, 0}, 0.3f); }, {0.8f, 0.1f, 0.16f, 1}}});
    flag("flag-5", {{[](glm::vec2 p) { return box(p, {0, 0.3f}, {1, 0.3f}, 0); }, {0.98f, 0.82f, 0.1f, 1}},
                    {[](glm::vec2 p) { return box(p, {0, -0.3f}, {1, 0.3f}, 0); }, {0.1f, 0.4f, 0.75f, 1}}});
    flag("flag-6", {{[](glm::vec2 p) { return box(p, {0, 0}, {1, 1}, 0); }, {0.12f, 0.24f, 0.55f, 1}},
                    {[](glm::vec2 p) { return polygon(p, starPoints(0.36f, 0.15f)); }, {1, 1, 1, 1}}});
}

}  // namespace game
