#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// The interface's one typeface, as a signed distance field atlas (made with stb_truetype once per
// process, font file and character set) kept in the ImageStore as "font-sdf", so text stays crisp at
// any size. Metrics are per unit of font size (em). The file is DejaVu Sans Bold from Debian's
// fonts-dejavu-core unless the application (setDefaultPath) or setPath() names another; the characters
// are printable ASCII and a few symbols unless the application names the set its texts use.
class Font : public SceneSystem {
public:
    static constexpr std::string_view kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr std::string_view kAtlasName = "font-sdf";  // its picture in the ImageStore

    // One character's quad: corners relative to the drawing position on the baseline, and its place in
    // the atlas.
    struct Glyph {
        glm::vec2 min{0.0f};    // bottom-left corner, em
        glm::vec2 max{0.0f};    // top-right corner, em
        glm::vec2 uvMin{0.0f};  // atlas coordinates of min
        glm::vec2 uvMax{0.0f};  // atlas coordinates of max
        float advance = 0.0f;   // how far the drawing position moves to the next character, em
    };

    // The file every Font made from now on starts with; "" for the default. At start-up.
    static void setDefaultPath(std::string path);
    // The characters atlases baked from now on hold ('?' is always added). At start-up.
    static void setCharacters(std::u32string characters);

    explicit Font(Scene& scene);  // starts with the default file; nothing is loaded until first use

    void setPath(std::string path);               // another TrueType file; it replaces the atlas
    const std::string& path() const { return path_; }  // the file used
    // Bakes the atlas (or reuses the process's bake of this file) and stores it; throws
    // std::runtime_error naming the file when it is missing or not a font. Later calls do nothing.
    void load();
    TextureId texture();                          // the atlas picture (loads first)
    bool has(char32_t c);                         // the atlas holds this character
    const Glyph& glyph(char32_t c);               // its quad; characters not baked show as '?'
    float kerning(char32_t left, char32_t right);  // extra advance between the pair, em
    float ascent();                               // top of the tallest letters above the baseline, em
    float descent();                              // bottom of the lowest letters, em (negative)
    float lineHeight();                           // baseline to baseline, em
    float fieldRange() const;                     // em from the edge to where the field saturates

    static std::u32string decodeUtf8(std::string_view text);  // bad bytes read as U+FFFD
    static std::u32string_view bakedCharacters();             // every character in the atlas set

private:
    struct Baked;
    static const Baked& bakeOnce(const std::string& path);
    const Baked& baked();

    Scene& scene_;
    std::string path_;
    const Baked* baked_ = nullptr;
    TextureId texture_ = 0;
    std::unordered_map<std::uint64_t, float> kerning_;  // pairs asked for so far; the font's tables are slow to search
};

}  // namespace engine
