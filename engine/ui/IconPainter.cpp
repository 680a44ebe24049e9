/*
 * Turns layered distance functions into square RGBA pictures and shares them across the process.
 * Three function-local statics hold the state: the icon map, the sorted list of its names and the
 * pictures painted so far. Defining an icon updates the first two and drops its old pictures;
 * filling a store paints the names the cache lacks, then hands over that size's whole set. The
 * statics carry no lock, so definitions have to be finished before painting starts, as several
 * threads then read the icon map.
 */
#include "engine/ui/IconPainter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include <glm/glm.hpp>

#include "engine/render/ImageStore.h"
#include "engine/ui/IconShapes.h"

namespace engine {

namespace {

using namespace shapes;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kShade{0.82f, 0.82f, 0.82f, 1.0f};
const glm::vec4 kOutline{0.22f, 0.22f, 0.25f, 1.0f};

// The keyhole is a disc joined to a slot, cut out of a body whose top edge lies at y = -0.32 +
// 0.52 = 0.2.
float lockBody(glm::vec2 p) {
    const float body = box(p, {0.0f, -0.32f}, {0.66f, 0.52f}, 0.14f);
    const float hole = unite(circle(p, {0.0f, -0.22f}, 0.13f), box(p, {0.0f, -0.45f}, {0.05f, 0.17f}, 0.03f));
    return cut(body, hole);
}

// Only the ring's upper half is kept, as the second distance is negative above the centre; the
// legs carry it down. Closed, both legs end at 0.1, inside the body's top at 0.2. Open with a lift
// of 0.22, the centre is at 0.5 and the right leg stops at 0.45, or 0.37 with its round end, clear
// of the body.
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
    // Subtracting from a distance grows the shape by that much and rounds its outer corners.
    return unite(back, cone) - 0.02f;
}

float phone(glm::vec2 p) {
    const float outer = box(p, {0.0f, 0.0f}, {0.3f, 0.56f}, 0.1f);
    const float inner = box(p, {0.0f, 0.02f}, {0.2f, 0.42f}, 0.04f);
    return unite(cut(outer, inner), circle(p, {0.0f, -0.48f}, 0.04f) + 0.0f);
}

float buzz(glm::vec2 p) {
    // Starts far away, so the first unite keeps the bar's own distance.
    float d = 1e9f;
    for (float side : {-1.0f, 1.0f}) {
        d = unite(d, capsule(p, {side * 0.5f, -0.25f}, {side * 0.5f, 0.25f}, 0.05f));
        d = unite(d, capsule(p, {side * 0.68f, -0.14f}, {side * 0.68f, 0.14f}, 0.05f));
    }
    return d;
}

// The fingertip reaches y = 0.78 + 0.15 = 0.93, and the outline layer grows the hand by 0.07,
// which ends exactly at the picture's edge; a longer finger would have its outline clipped.
float hand(glm::vec2 p) {
    float d = capsule(p, {0.0f, 0.05f}, {0.0f, 0.78f}, 0.15f);                       // index finger
    d = unite(d, box(p, {0.12f, -0.36f}, {0.4f, 0.36f}, 0.2f));                      // palm
    d = unite(d, capsule(p, {0.3f, -0.05f}, {0.3f, -0.12f}, 0.13f));                  // folded fingers
    d = unite(d, capsule(p, {0.52f, -0.12f}, {0.52f, -0.2f}, 0.11f));
    d = unite(d, capsule(p, {-0.26f, -0.3f}, {-0.5f, -0.02f}, 0.12f));                // thumb
    return d;
}

using Icons = std::map<std::string, std::vector<IconLayer>, std::less<>>;

// The runtime's own icons, then whatever the application defines. Filled at start-up, before any
// interface exists; painting only reads it.
Icons& icons() {
    // Built on the first call. The transparent comparator lets paint look up a string_view without
    // making a string.
    static Icons all = [] {
        Icons m;
        m["circle"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, kWhite}};
        m["ring"] = {{[](glm::vec2 p) { return ring(p, {0, 0}, 0.84f, 0.18f); }, kWhite}};
        m["rounded-rect"] = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.96f}, 0.32f); }, kWhite}};
        // The white face sits 0.04 high on the grey one, so the grey shows 0.16 deep below it
        // (-0.96 to -0.8) but only 0.08 above, like a raised edge.
        m["panel"] = {{[](glm::vec2 p) { return box(p, {0, 0}, {0.96f, 0.96f}, 0.32f); }, kShade},
                      {[](glm::vec2 p) { return box(p, {0, 0.04f}, {0.86f, 0.84f}, 0.24f); }, kWhite}};
        m["star"] = {{[](glm::vec2 p) { return polygon(p, starPoints(0.92f, 0.4f)) - 0.03f; }, kWhite}};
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
                                // Both rings share a centre on the cone's wide end, and the wedge
                                // keeps 48 degrees either side of +x, so the waves open to the
                                // right.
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
                                   // The gap reaches 0.17 from the line and the slash 0.08, which
                                   // leaves 0.09 of clear space along both sides of the slash.
                                   const float gap = capsule(p, {-0.72f, -0.72f}, {0.72f, 0.72f}, 0.17f);
                                   return unite(cut(unite(phone(p), buzz(p)), gap), slash);
                               },
                               kWhite}};
        // Layer order matters: the grown outline goes first, or it would cover the white hand.
        m["finger-pointer"] = {{[](glm::vec2 p) { return hand(p) - 0.07f; }, kOutline},
                               {[](glm::vec2 p) { return hand(p); }, kWhite}};
        m["joystick-base"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.96f); }, {1, 1, 1, 0.3f}},
                              {[](glm::vec2 p) { return ring(p, {0, 0}, 0.9f, 0.07f); }, {1, 1, 1, 0.85f}}};
        m["joystick-knob"] = {{[](glm::vec2 p) { return circle(p, {0, 0}, 0.94f); }, kShade},
                              {[](glm::vec2 p) { return circle(p, {0, 0.03f}, 0.8f); }, kWhite}};
        return m;
    }();
    return all;
}

std::vector<std::string>& nameList() {
    // Copied in the map's key order, so the list starts sorted, as the binary search in define
    // needs.
    static std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& [name, layers] : icons()) out.push_back(name);
        return out;
    }();
    return list;
}

// Pictures painted so far, by size and name: every scene of a run (and of a test program) shares them.
std::map<int, std::map<std::string, std::vector<std::uint8_t>, std::less<>>>& painted() {
    static std::map<int, std::map<std::string, std::vector<std::uint8_t>, std::less<>>> all;
    return all;
}

}  // namespace

void IconPainter::define(std::string name, std::vector<IconLayer> layers) {
    // Fetched before the map gains the new name: a list first built after that would hold the name
    // already, and the insert below would double it.
    std::vector<std::string>& list = nameList();
    Icons& all = icons();
    // Redefining an icon leaves the list alone, so names stay unique and sorted.
    if (!all.contains(name)) list.insert(std::lower_bound(list.begin(), list.end(), name), name);
    // Old pictures go at each cached size, or paintAll would find the name present and keep the
    // old look. Stores already filled are not touched here.
    for (auto& [size, set] : painted()) set.erase(name);
    // The name is moved from last, since the lines above still read it.
    all[std::move(name)] = std::move(layers);
}

const std::vector<std::string>& IconPainter::names() { return nameList(); }

std::vector<std::uint8_t> IconPainter::paint(std::string_view name, int size) {
    auto it = icons().find(name);
    if (it == icons().end() || size <= 0) return {};
    // Widened before multiplying, so a large size does not overflow int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    // One pixel's width in icon units: 2 / 128 = 0.015625 at the default size.
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Rows go bottom first, so y grows upward like the icon's own coordinates.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            // Colour is gathered already multiplied by alpha, so a layer's faint edge adds only
            // its share to what lies below.
            glm::vec3 premul(0.0f);
            float alpha = 0.0f;
            for (const IconLayer& layer : it->second) {
                // Coverage from the distance: a one-pixel ramp across the edge.
                const float cover = std::clamp(0.5f - layer.shape(p) / pixel, 0.0f, 1.0f);
                const float a = cover * layer.color.w;
                premul = glm::vec3(layer.color) * a + premul * (1.0f - a);
                // For the joystick base's rim, 0.85 over 0.3 gives 0.85 + 0.3 * 0.15 = 0.895,
                // stored as 228.
                alpha = a + alpha * (1.0f - a);
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                       static_cast<std::size_t>(x)) * 4];
            // Divides the alpha back out to store straight colour. Uncovered pixels become
            // transparent white, not black, so filtering between neighbours draws no dark fringe
            // and there is no division by zero.
            const glm::vec3 straight = alpha > 0.0f ? premul / alpha : glm::vec3(1.0f);
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
            out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return rgba;
}

void IconPainter::paintAll(ImageStore& store, int size) {
    // Makes an empty set on the first request for a size. The reference stays good because map
    // nodes do not move.
    auto& set = painted()[size];
    std::vector<std::string> missing;
    for (const std::string& name : names()) {
        if (!set.contains(name)) missing.push_back(name);
    }
    if (!missing.empty()) {
        // Icons are independent: painted side by side, each the same whatever thread paints it.
        std::vector<std::vector<std::uint8_t>> out(missing.size());
        // Each fetch and increment hands out a different index, so no two threads paint the same
        // icon or write the same element of `out`, which is sized beforehand and never grows.
        std::atomic<std::size_t> next{0};
        // Runs on several threads at once, so a layer's shape function must not change shared
        // state.
        auto work = [&] {
            for (std::size_t i = next++; i < missing.size(); i = next++) out[i] = paint(missing[i], size);
        };
        // The calling thread works too, hence the minus one: with 8 cores and 3 missing icons, 2
        // helpers start. The inner max covers a core count reported as 0, and `missing` is not
        // empty here, so the unsigned result cannot wrap.
        const unsigned helpers = std::min({std::max(std::thread::hardware_concurrency(), 1u), 8u,
                                           static_cast<unsigned>(missing.size())}) - 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
        work();
        // Joined before the cache is written, so only this thread touches `set`, and before the
        // locals captured by reference go away.
        for (std::thread& t : threads) t.join();
        for (std::size_t i = 0; i < missing.size(); ++i) set[missing[i]] = std::move(out[i]);
    }
    // Covers pictures cached by earlier calls as well, since this store may be a new one.
    for (const auto& [name, rgba] : set) store.put(name, size, size, rgba);
}

}  // namespace engine
