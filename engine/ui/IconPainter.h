#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class ImageStore;

// One layer of an icon: a signed distance in icon units (-1..1, y up, negative inside; see
// IconShapes.h) filled with a colour, painted over the layers before it.
struct IconLayer {
    std::function<float(glm::vec2)> shape;  // distance to the layer's edge
    glm::vec4 color;                        // straight RGBA
};

// Paints the interface's icons from shapes (distance functions, antialiased) as square RGBA pictures,
// by name. It knows the runtime's own (circle, ring, rounded-rect, panel, star, heart, lock, lock-open,
// arrow, check, cross, the sound and vibration switches, finger-pointer and the joystick's two); the
// application defines its own before the interface is made. Most are white with grey shading, so an
// Image's colour tints them; the heart carries its own colour.
class IconPainter {
public:
    static constexpr int kDefaultSize = 128;  // pixels a side

    // Adds or replaces the icon `name`; its picture is painted again the next time it is asked for.
    static void define(std::string name, std::vector<IconLayer> layers);
    static const std::vector<std::string>& names();  // every icon it can paint, by name
    // Puts every icon into `store` under its name (painted once per process, size and definition).
    static void paintAll(ImageStore& store, int size = kDefaultSize);
    // One icon, bottom row first; empty if the name is not one of names().
    static std::vector<std::uint8_t> paint(std::string_view name, int size = kDefaultSize);
};

}  // namespace engine
