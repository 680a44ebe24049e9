/*
 * Bakes a TrueType file into one image of signed distance fields and answers text layout queries
 * from it. Nothing is read until the first query that needs the bake: baked() takes it from
 * bakeOnce() and puts its pixels in the scene's image store. Bakes are cached process-wide by path
 * and character set, while each Font holds a pointer to one and its own kerning table. Metrics,
 * kerning and glyph boxes come out in em, to be multiplied by the text size.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr float kBakeEm = 40.0f;       // atlas pixels per em: the field stays sharp well beyond this
constexpr int kPadding = 5;            // field pixels around each glyph
constexpr int kAtlasWidth = 512;
constexpr unsigned char kOnEdge = 128;  // the edge sits at 0.5
// One field pixel of distance is 128 / 5 = 25.6 steps, so the value falls from 128 on the edge to
// 0 at 5 pixels outside, where the padding ends.
constexpr float kDistScale = 128.0f / static_cast<float>(kPadding);

// Printable ASCII and a few symbols for prices and lists, until the application names the letters
// its own texts use.
std::u32string& characters() {
    static std::u32string s = [] {
        std::u32string ascii;
        for (char32_t c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
        return ascii + U"€£°×•…–—’“”←→↑↓♥★✓";
    }();
    return s;
}

std::string& defaultPath() {
    static std::string path(Font::kDefaultPath);
    return path;
}
}  // namespace

// A font file baked once per process: file bytes (stb reads kerning from them), metrics and atlas.
struct Font::Baked {
    // info keeps a pointer into these bytes, so they must stay unchanged for as long as the bake
    // is used.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float emScale = 1.0f;  // font units to atlas pixels
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  // em
    std::unordered_map<char32_t, Glyph> glyphs;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Font::Font(Scene& scene) : scene_(scene), path_(defaultPath()) {}

// A Font copies the default path when it is constructed, so a change reaches only fonts made
// afterwards.
void Font::setDefaultPath(std::string path) { defaultPath() = path.empty() ? std::string(kDefaultPath) : std::move(path); }

void Font::setCharacters(std::u32string characters) {
    // '?' stands in for whatever is missing, so it is always there.
    if (characters.find(U'?') == std::u32string::npos) characters.push_back(U'?');
    ::engine::characters() = std::move(characters);
}

void Font::setPath(std::string path) {
    if (path == path_) return;
    path_ = std::move(path);
    baked_ = nullptr;
    // Pairs are keyed by letters alone, so the old file's values would otherwise be returned for
    // the new one.
    kerning_.clear();
}

std::u32string_view Font::bakedCharacters() { return characters(); }

const Font::Baked& Font::baked() {
    if (baked_) return *baked_;
    baked_ = &bakeOnce(path_);
    texture_ = scene_.system<ImageStore>().put(std::string(kAtlasName), baked_->width, baked_->height, baked_->rgba);
    return *baked_;
}

void Font::load() { (void)baked(); }

TextureId Font::texture() {
    (void)baked();
    return texture_;
}

bool Font::has(char32_t c) { return baked().glyphs.count(c) != 0; }

const Font::Glyph& Font::glyph(char32_t c) {
    const Baked& b = baked();
    auto it = b.glyphs.find(c);
    // This second lookup always succeeds, because bakeOnce() refuses a font without '?'.
    if (it == b.glyphs.end()) it = b.glyphs.find(U'?');
    return it->second;
}

float Font::kerning(char32_t left, char32_t right) {
    const Baked& b = baked();
    // Both code points fit one key: 'A' (0x41) before 'V' (0x56) gives 0x0000004100000056,
    // distinct from the reversed pair.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    float k = 0.0f;
    if (b.glyphs.count(left) && b.glyphs.count(right)) {
        // Font units to em: with 2048 units to the em, emScale is 40 / 2048, so a kern of -128
        // becomes -0.0625.
        k = static_cast<float>(stbtt_GetCodepointKernAdvance(&b.info, static_cast<int>(left), static_cast<int>(right))) *
            b.emScale / kBakeEm;
    }
    kerning_.emplace(key, k);
    return k;
}

float Font::ascent() { return baked().ascent; }
float Font::descent() { return baked().descent; }
float Font::lineHeight() {
    const Baked& b = baked();
    // Descent is negative below the baseline, so subtracting it adds: 0.9 - (-0.2) + 0.1 gives 1.2
    // em.
    return b.ascent - b.descent + b.lineGap;
}
float Font::fieldRange() const { return static_cast<float>(kPadding) / kBakeEm; }

std::u32string Font::decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            c = b0 & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before any read past it. A failure
        // skips one byte only, so decoding picks up again at the next lead byte: a final E2 82
        // yields two replacement characters.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto bk = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((bk & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            c = (c << 6) | (bk & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

const Font::Baked& Font::bakeOnce(const std::string& path) {
    // Process-wide, so every scene of a test run (and every level) shares the one bake.
    static std::map<std::pair<std::string, std::u32string>, std::unique_ptr<Baked>> cache;
    const std::u32string& set = characters();
    if (auto it = cache.find({path, set}); it != cache.end()) return *it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("interface font not found: " + path +
                                 " (install Debian's fonts-dejavu-core, or name another TrueType file in "
                                 "Font::setDefaultPath or Font::setPath)");
    }
    auto b = std::make_unique<Baked>();
    b->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(b->file.data(), 0);
    if (b->file.empty() || offset < 0 || !stbtt_InitFont(&b->info, b->file.data(), offset)) {
        throw std::runtime_error("interface font is not a TrueType font: " + path);
    }
    b->emScale = stbtt_ScaleForMappingEmToPixels(&b->info, kBakeEm);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&b->info, &asc, &desc, &gap);
    const float toEm = b->emScale / kBakeEm;
    b->ascent = static_cast<float>(asc) * toEm;
    b->descent = static_cast<float>(desc) * toEm;
    b->lineGap = static_cast<float>(gap) * toEm;

    struct Piece {
        char32_t c;
        int w, h, xoff, yoff;
        int x = 0, y = 0;  // place in the atlas, rows top first while packing
        std::vector<unsigned char> sdf;
    };
    std::vector<Piece> pieces;
    for (char32_t c : set) {
        const int cp = static_cast<int>(c);
        // Index 0 means the font has no such glyph; leaving the letter out lets glyph() fall back
        // to '?'. Space is kept regardless, for its advance.
        if (c != U' ' && stbtt_FindGlyphIndex(&b->info, cp) == 0) continue;  // not in this font
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&b->info, cp, &advance, &lsb);
        Glyph g;
        g.advance = static_cast<float>(advance) * toEm;
        b->glyphs[c] = g;
        pieces.push_back(Piece{c, 0, 0, 0, 0, 0, 0, {}});
    }
    // The fields take most of the start-up cost of the interface; glyphs are independent, so they
    // are made side by side. Each result depends only on its glyph: the atlas is the same every run.
    std::atomic<std::size_t> next{0};
    // The atomic counter hands out each index once, so a worker writes only its own Piece. The
    // vector must not grow while the threads run.
    auto work = [&] {
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            Piece& p = pieces[i];
            unsigned char* bits = stbtt_GetCodepointSDF(&b->info, b->emScale, static_cast<int>(p.c), kPadding, kOnEdge,
                                                        kDistScale, &p.w, &p.h, &p.xoff, &p.yoff);
            if (bits) {
                p.sdf.assign(bits, bits + static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
                stbtt_FreeSDF(bits, nullptr);
            } else {
                // A glyph with no shape, such as space, gets no field; zero width makes the
                // packing and copying below pass over it.
                p.w = p.h = 0;
            }
        }
    };
    {
        // The calling thread works too, so 4 reported cores give 3 helpers, 16 give 7, and an
        // unknown count (0) gives none.
        const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
    }
    if (!b->glyphs.count(U'?')) throw std::runtime_error("interface font has no '?': " + path);

    // Shelf packing, one pixel apart so neighbours never bleed into each other.
    int x = 1, y = 1, shelf = 0;
    for (Piece& p : pieces) {
        if (p.w == 0) continue;
        // At x = 490 a glyph 30 wide would need 521 columns, so it opens a new shelf below the
        // tallest glyph of this one.
        if (x + p.w + 1 > kAtlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + 1;
        shelf = std::max(shelf, p.h);
    }
    b->width = kAtlasWidth;
    // Doubled until the last shelf fits: y = 100 with a shelf of 40 needs 141 rows and gets 256.
    b->height = 1;
    while (b->height < y + shelf + 1) b->height *= 2;
    b->rgba.assign(static_cast<std::size_t>(b->width) * static_cast<std::size_t>(b->height) * 4, 0);
    for (std::size_t i = 3; i < b->rgba.size(); i += 4) b->rgba[i] = 255;

    const float W = static_cast<float>(b->width);
    const float H = static_cast<float>(b->height);
    for (const Piece& p : pieces) {
        if (p.w == 0) continue;
        for (int row = 0; row < p.h; ++row) {
            // The store keeps the bottom row first; stb hands the top row first.
            const int atlasRow = b->height - 1 - (p.y + row);
            for (int col = 0; col < p.w; ++col) {
                const unsigned char d = p.sdf[static_cast<std::size_t>(row * p.w + col)];
                std::uint8_t* px = &b->rgba[(static_cast<std::size_t>(atlasRow) * static_cast<std::size_t>(b->width) +
                                             static_cast<std::size_t>(p.x + col)) *
                                            4];
                px[0] = px[1] = px[2] = d;
            }
        }
        Glyph& g = b->glyphs[p.c];
        // stb measures y downwards from the baseline, so the signs flip and top and bottom swap:
        // yoff -30 and height 38 give -0.2 to 0.75 em. The box includes the padding.
        g.min = glm::vec2(static_cast<float>(p.xoff), -static_cast<float>(p.yoff + p.h)) / kBakeEm;
        g.max = glm::vec2(static_cast<float>(p.xoff + p.w), -static_cast<float>(p.yoff)) / kBakeEm;
        // Flipped like the rows above: a glyph 38 high packed at y = 1 in 256 rows spans v from
        // 217/256 to 255/256.
        g.uvMin = glm::vec2(static_cast<float>(p.x) / W, static_cast<float>(b->height - p.y - p.h) / H);
        g.uvMax = glm::vec2(static_cast<float>(p.x + p.w) / W, static_cast<float>(b->height - p.y) / H);
    }
    // The cache owns the bake and never drops an entry, so the pointers that fonts keep stay valid
    // as more bakes are added.
    return *cache.emplace(std::make_pair(path, set), std::move(b)).first->second;
}

}  // namespace engine
