#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ImageStore;

// Paints the interface's icons from shapes (distance functions, antialiased) as square RGBA pictures.
// Most are white with grey shading, so an Image's colour tints them; the coin, the heart and the
// money stack carry their own colours.
class IconPainter {
public:
    static constexpr int kDefaultSize = 128;  // pixels a side

    static const std::vector<std::string>& names();  // every icon it can paint
    // Puts every icon into `store` under its name (painted once per process and size).
    static void paintAll(ImageStore& store, int size = kDefaultSize);
    // One icon, bottom row first; empty if the name is not one of names().
    static std::vector<std::uint8_t> paint(std::string_view name, int size = kDefaultSize);
};

}  // namespace engine
