#include "engine/ui/IconPainter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <thread>

#include <glm/glm.hpp>

#include "engine/render/ImageStore.h"

namespace engine {

namespace {

// Every shape is a signed distance in icon units (the picture spans -1..1, y up): negative inside.
using Shape = std::function<float(glm::vec2)>;

struct Layer {
    Shape shape;
    glm::vec4 color;
};

constexpr float kPi = 3.14159265358979f;

float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p - c) - half + radius;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float ring(glm::vec2 p, glm::vec2 c, float r, float width) { return std::abs(glm::length(p - c) - r) - width * 0.5f; }

// Exact distance to a simple polygon (points in either winding).
float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The part of the plane within `half` degrees either side of `dir` degrees (0 = +x, anticlockwise).
float wedge(glm::vec2 p, glm::vec2 c, float dirDeg, float halfDeg) {
    const float a = glm::radians(dirDeg), h = glm::radians(halfDeg);
    const glm::vec2 q = p - c;
    const glm::vec2 upper(-std::sin(a + h), std::cos(a + h));
    const glm::vec2 lower(std::sin(a - h), -std::cos(a - h));
    return std::max(glm::dot(q, upper), glm::dot(q, lower));
}

float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }
float meet(float a, float b) { return std::max(a, b); }

std::vector<glm::vec2> starPoints(float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        pts.emplace_back(r * std::cos(a), r * std::sin(a) - 0.04f);
    }
    return pts;
}

const glm::vec4 kWhite{1.0f};
const glm::vec4 kShade{0.82f, 0.82f, 0.82f, 1.0f};
const glm::vec4 kOutline{0.22f, 0.22f, 0.25f, 1.0f};

float lockBody(glm::vec2 p) {
    const float body = box(p, {0.0f, -0.32f}, {0.66f, 0.52f}, 0.14f);
    const float hole = unite(circle(p, {0.0f, -0.22f}, 0.13f), box(p, {0.0f, -0.45f}, {0.05f, 0.17f}, 0.03f));
    return cut(body, hole);
}

float shackle(glm::vec2 p, float lift, bool open) {
    const glm::vec2 c(0.0f, 0.28f + lift);
    const float arc = meet(ring(p, c, 0.4f, 0.16f), -(p.y - c.y));
    const float left = capsule(p, {-0.4f, c.y}, {-0.4f, open ? 0.2f : 0.1f}, 0.08f);
    const float right = capsule(p, {0.4f, c.y}, {0.4f, open ? c.y - 0.05f : 0.1f}, 0.08f);
    return unite(arc, unite(left, right));
}

float speakerBody(glm::vec2 p) {
    const float back = box(p, {-0.58f, 0.0f}, {0.16f, 0.24f}, 0.04f);
    const float cone = polygon(p, {{-0.46f, 0.24f}, {-0.08f, 0.58f}, {-0.08f, -0.58f}, {-0.46f, -0.24f}});
    return unite(back, cone) - 0.02f;
}

float phone(glm::vec2 p) {
    const float outer = box(p, {0.0f, 0.0f}, {0.3f, 0.56f}, 0.1f);
    const float inner = box(p, {0.0f, 0.02f}, {0.2f, 0.42f}, 0.04f);
    return unite(cut(outer, inner), circle(p, {0.0f, -0.48f}, 0.04f) + 0.0f);
}

float buzz(glm::vec2 p) {
    float d = 1e9f;
    for (float side : {-1.0f, 1.0f}) {
        d = unite(d, capsule(p, {side * 0.5f, -0.25f}, {side * 0.5f, 0.25f}, 0.05f));
        d = unite(d, capsule(p, {side * 0.68f, -0.14f}, {side * 0.68f, 0.14f}, 0.05f));
    }
    return d;
}

float hand(glm::vec2 p) {
    float d = capsule(p, {0.0f, 0.05f}, {0.0f, 0.78f}, 0.15f);                       // index finger
    d = unite(d, box(p, {0.12f, -0.36f}, {0.4f, 0.36f}, 0.2f));                      // palm
    d = unite(d, capsule(p, {0.3f, -0.05f}, {0.3f, -0.12f}, 0.13f));                  // folded fingers
    d = unite(d, capsule(p, {0.52f, -0.12f}, {0.52f, -0.2f}, 0.11f));
    d = unite(d, capsule(p, {-0.26f, -0.3f}, {-0.5f, -0.02f}, 0.12f));                // thumb
    return d;
}

// A stroke drawn through `points` in turn, `r` thick either side.
float strokes(glm::vec2 p, std::initializer_list<glm::vec2> points, float r) {
    float d = 1e9f;
    const glm::vec2* prev = nullptr;
    for (const glm::vec2& q : points) {
        if (prev) d = unite(d, capsule(p, *prev, q, r));
        prev = &q;
    }
    return d;
}

// Wide pictures for buttons of 2.4 : 1. They are painted square like every icon and stretched by the
// button's rect, so they are drawn squeezed: x runs over -2.4..2.4 here and comes out round there.
constexpr float kWide = 2.4f;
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
    const float bowl = meet(ring(p, {0.04f, 0.25f}, 0.25f, 2.0f * r), -(p.x - 0.04f));
    const float leg = strokes(p, {{0.0f, 0.0f}, {0.3f, -0.5f}}, r);
    return unite(unite(stem, bar), unite(bowl, leg));
}

float boot(glm::vec2 p) {
    const float body = polygon(p, {{-0.1f, 0.8f}, {0.46f, 0.8f}, {0.4f, -0.06f}, {0.74f, -0.2f}, {0.9f, -0.4f},
                                   {0.88f, -0.58f}, {0.1f, -0.58f}, {0.1f, -0.72f}, {-0.14f, -0.72f}, {-0.14f, -0.3f}}) -
                       0.04f;
    const float spur = ring(p, {-0.3f, -0.5f}, 0.1f, 0.06f);
    return unite(body, unite(spur, capsule(p, {-0.2f, -0.5f}, {-0.12f, -0.5f}, 0.03f)));
}

// The mount from the ground onto the saddle: an arc rising to `top`, the rider at its height.
float mountArc(glm::vec2 p, float top) {
    const glm::vec2 from(-0.7f, -0.5f);
    const float rise = top - from.y;
    const float r = (from.x * from.x + rise * rise) / (2.0f * rise);
    const glm::vec2 c(0.0f, top - r);
    const float arc = meet(ring(p, c, r, 0.1f), -(p.y - from.y));
    const float rider = circle(p, {0.0f, top + 0.16f}, 0.14f);
    const float saddle = box(p, {0.7f, -0.66f}, {0.22f, 0.12f}, 0.06f);
    const float ground = box(p, {0.0f, -0.86f}, {0.92f, 0.04f}, 0.02f);
    return unite(unite(arc, rider), unite(saddle, ground));
}

const std::map<std::string, std::vector<Layer>, std::less<>>& icons() {
    static const std::map<std::string, std::vector<Layer>, std::less<>> all = [] {
        std::map<std::string, std::vector<Layer>, std::less<>> m;
        m["circle"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, kWhite}};
        m["ring"] = {{[](glm::vec2 p) { return ring(p, {0, 0}, 0.84f, 0.18f); }, kWhite}};
        m["rounded-rect"] = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.96f}, 0.32f); }, kWhite}};
        m["panel"] = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.96f}, 0.32f); }, kShade},
                      {[](glm::vec2 p) { return box(p, {0, 0.04f}, {0.86f, 0.84f}, 0.24f); }, kWhite}};
        m["star"] = {{[](glm::vec2 p) { return polygon(p, starPoints(0.92f, 0.4f)) - 0.03f; }, kWhite}};
        m["coin"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, {0.86f, 0.56f, 0.08f, 1}},
                     {[](glm::vec2 p) { return circle(p, {0, 0.02f}, 0.76f); }, {1.0f, 0.8f, 0.18f, 1}},
                     {[](glm::vec2 p) { return polygon(p, starPoints(0.48f, 0.21f)); }, {0.93f, 0.63f, 0.1f, 1}}};
        m["heart"] = {{[](glm::vec2 p) {
                           const float lobes = unite(circle(p, {-0.36f, 0.26f}, 0.44f), circle(p, {0.36f, 0.26f}, 0.44f));
                           return unite(lobes, polygon(p, {{-0.78f, 0.1f}, {0.78f, 0.1f}, {0.0f, -0.84f}}) - 0.03f);
                       },
                       {0.93f, 0.22f, 0.3f, 1}}};
        m["lock"] = {{[](glm::vec2 p) { return unite(lockBody(p), shackle(p, 0.0f, false)); }, kWhite}};
        m["lock-open"] = {{[](glm::vec2 p) { return unite(lockBody(p), shackle(p, 0.22f, true)); }, kWhite}};
        m["arrow"] = {{[](glm::vec2 p) {
                           const float head = polygon(p, {{-0.72f, 0.1f}, {0.0f, 0.9f}, {0.72f, 0.1f}}) - 0.04f;
                           return unite(head, box(p, {0.0f, -0.38f}, {0.22f, 0.52f}, 0.06f));
                       },
                       kWhite}};
        m["check"] = {{[](glm::vec2 p) {
                           return unite(capsule(p, {-0.62f, 0.02f}, {-0.2f, -0.46f}, 0.15f),
                                        capsule(p, {-0.2f, -0.46f}, {0.66f, 0.56f}, 0.15f));
                       },
                       kWhite}};
        m["cross"] = {{[](glm::vec2 p) {
                           return unite(capsule(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.16f),
                                        capsule(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.16f));
                       },
                       kWhite}};
        m["speaker-on"] = {{[](glm::vec2 p) {
                                const float waves = unite(ring(p, {-0.08f, 0}, 0.36f, 0.11f), ring(p, {-0.08f, 0}, 0.64f, 0.11f));
                                return unite(speakerBody(p), meet(waves, wedge(p, {-0.08f, 0}, 0.0f, 48.0f)));
                            },
                            kWhite}};
        m["speaker-off"] = {{[](glm::vec2 p) {
                                 const float x = unite(capsule(p, {0.22f, -0.28f}, {0.76f, 0.28f}, 0.09f),
                                                       capsule(p, {0.22f, 0.28f}, {0.76f, -0.28f}, 0.09f));
                                 return unite(speakerBody(p), x);
                             },
                             kWhite}};
        m["vibration-on"] = {{[](glm::vec2 p) { return unite(phone(p), buzz(p)); }, kWhite}};
        m["vibration-off"] = {{[](glm::vec2 p) {
                                   const float slash = capsule(p, {-0.72f, -0.72f}, {0.72f, 0.72f}, 0.08f);
                                   const float gap = capsule(p, {-0.72f, -0.72f}, {0.72f, 0.72f}, 0.17f);
                                   return unite(cut(unite(phone(p), buzz(p)), gap), slash);
                               },
                               kWhite}};
        {
            std::vector<Layer> stack;
            for (float y : {-0.5f, -0.16f, 0.18f}) {
                const glm::vec2 c(y * 0.12f, y);
                stack.push_back({[c](glm::vec2 p) { return box(p, c, {0.9f, 0.26f}, 0.07f); }, {0.16f, 0.46f, 0.2f, 1}});
                stack.push_back({[c](glm::vec2 p) { return box(p, c + glm::vec2(0, 0.02f), {0.8f, 0.18f}, 0.04f); },
                                 {0.42f, 0.8f, 0.38f, 1}});
                stack.push_back({[c](glm::vec2 p) { return ring(p, c + glm::vec2(0, 0.02f), 0.1f, 0.05f); },
                                 {0.16f, 0.46f, 0.2f, 1}});
            }
            m["money-stack"] = std::move(stack);
        }
        m["finger-pointer"] = {{[](glm::vec2 p) { return hand(p) - 0.07f; }, kOutline},
                               {[](glm::vec2 p) { return hand(p); }, kWhite}};
        m["joystick-base"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.96f); }, {1, 1, 1, 0.3f}},
                              {[](glm::vec2 p) { return ring(p, {0, 0}, 0.9f, 0.07f); }, {1, 1, 1, 0.85f}}};
        m["joystick-knob"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, kShade},
                              {[](glm::vec2 p) { return circle(p, {0, 0.03f}, 0.8f); }, kWhite}};
        // The upgrade panel: what each upgrade is, the mount previews, and the faces of its buttons.
        m["upgrade-speed"] = {{[](glm::vec2 p) {
                                   float lines = 1e9f;
                                   for (float y : {0.36f, 0.0f, -0.36f})
                                       lines = unite(lines, capsule(p, {-0.9f, y}, {-0.36f + 0.1f * y, y}, 0.07f));
                                   return unite(boot(p), lines);
                               },
                               kWhite}};
        m["upgrade-capacity"] = {{[](glm::vec2 p) {
                                      float crates = 1e9f;
                                      for (float y : {-0.62f, -0.12f, 0.38f})
                                          crates = unite(crates, box(p, {-0.3f, y}, {0.5f, 0.2f}, 0.06f));
                                      const float head = polygon(p, {{0.4f, 0.34f}, {0.66f, 0.78f}, {0.92f, 0.34f}});
                                      return unite(crates, unite(head, capsule(p, {0.66f, -0.78f}, {0.66f, 0.4f}, 0.09f)));
                                  },
                                  kWhite}};
        m["jump-1"] = {{[](glm::vec2 p) { return mountArc(p, -0.1f); }, kWhite}};
        m["jump-2"] = {{[](glm::vec2 p) { return mountArc(p, 0.3f); }, kWhite}};
        m["jump-3"] = {{[](glm::vec2 p) {
                            const std::vector<glm::vec2> star = starPoints(0.2f, 0.09f);
                            std::vector<glm::vec2> above;
                            for (const glm::vec2& v : star) above.push_back(v + glm::vec2(-0.5f, 0.62f));
                            return unite(mountArc(p, 0.62f), polygon(p, above));
                        },
                        kWhite}};
        m["upgrade-button"] = {{[](glm::vec2 p) { return wideFace(unsqueeze(p)); }, {0.12f, 0.47f, 0.22f, 1}},
                               {[](glm::vec2 p) { return wideFaceInner(unsqueeze(p)); }, {0.2f, 0.66f, 0.32f, 1}},
                               {[](glm::vec2 p) { return circle(unsqueeze(p), {-1.55f, 0.02f}, 0.52f); },
                                {0.86f, 0.56f, 0.08f, 1}},
                               {[](glm::vec2 p) { return circle(unsqueeze(p), {-1.55f, 0.04f}, 0.4f); },
                                {1.0f, 0.8f, 0.18f, 1}}};
        m["upgrade-button-free"] = {{[](glm::vec2 p) { return wideFace(unsqueeze(p)); }, {0.8f, 0.36f, 0.06f, 1}},
                                    {[](glm::vec2 p) { return wideFaceInner(unsqueeze(p)); }, {0.98f, 0.55f, 0.14f, 1}},
                                    {[](glm::vec2 p) {
                                         const glm::vec2 q = unsqueeze(p) - glm::vec2(0.0f, 0.02f);
                                         const float r = 0.09f;
                                         return unite(unite(letterF(q, {-1.2f, 0}, r), letterR(q, {-0.42f, 0}, r)),
                                                      unite(letterE(q, {0.38f, 0}, r), letterE(q, {1.16f, 0}, r)));
                                     },
                                     kWhite}};
        m["upgrade-button-max"] = {{[](glm::vec2 p) { return wideFace(unsqueeze(p)); }, {0.78f, 0.52f, 0.04f, 1}},
                                   {[](glm::vec2 p) { return wideFaceInner(unsqueeze(p)); }, {1.0f, 0.78f, 0.2f, 1}},
                                   {[](glm::vec2 p) {
                                        const glm::vec2 q = unsqueeze(p) - glm::vec2(0.0f, 0.02f);
                                        const float r = 0.1f;
                                        return unite(letterM(q, {-0.92f, 0}, r),
                                                     unite(letterA(q, {0.0f, 0}, r), letterX(q, {0.9f, 0}, r)));
                                    },
                                    {0.42f, 0.24f, 0.02f, 1}}};
        m["wanted-poster"] = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.76f, 0.96f}, 0.05f); }, {0.55f, 0.38f, 0.18f, 1}},
                              {[](glm::vec2 p) { return box(p, {0, 0}, {0.68f, 0.88f}, 0.03f); }, {0.95f, 0.87f, 0.66f, 1}},
                              {[](glm::vec2 p) { return ring(p, {0, 0.02f}, 0.4f, 0.05f); }, {0.62f, 0.44f, 0.22f, 1}},
                              {[](glm::vec2 p) { return polygon(p, starPoints(0.34f, 0.15f)) + 0.0f; },
                               {0.85f, 0.62f, 0.12f, 1}}};
        return m;
    }();
    return all;
}

}  // namespace

const std::vector<std::string>& IconPainter::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& [name, layers] : icons()) out.push_back(name);
        return out;
    }();
    return list;
}

std::vector<std::uint8_t> IconPainter::paint(std::string_view name, int size) {
    auto it = icons().find(name);
    if (it == icons().end() || size <= 0) return {};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows go bottom first, so y grows upward like the icon's own coordinates.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            glm::vec3 premul(0.0f);
            float alpha = 0.0f;
            for (const Layer& layer : it->second) {
                // Coverage from the distance: a one-pixel ramp across the edge.
                const float cover = std::clamp(0.5f - layer.shape(p) / pixel, 0.0f, 1.0f);
                const float a = cover * layer.color.w;
                premul = glm::vec3(layer.color) * a + premul * (1.0f - a);
                alpha = a + alpha * (1.0f - a);
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                       static_cast<std::size_t>(x)) * 4];
            const glm::vec3 straight = alpha > 0.0f ? premul / alpha : glm::vec3(1.0f);
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return rgba;
}

void IconPainter::paintAll(ImageStore& store, int size) {
    static std::map<int, std::map<std::string, std::vector<std::uint8_t>>> painted;
    auto& set = painted[size];
    if (set.empty()) {
        // Icons are independent: painted side by side, each the same whatever thread paints it.
        const std::vector<std::string>& all = names();
        std::vector<std::vector<std::uint8_t>> out(all.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < all.size(); i = next++) out[i] = paint(all[i], size);
        };
        const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        for (std::size_t i = 0; i < all.size(); ++i) set[all[i]] = std::move(out[i]);
    }
    for (const auto& [name, rgba] : set) store.put(name, size, size, rgba);
}

}  // namespace engine
