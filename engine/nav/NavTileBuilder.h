#pragma once

#include <memory>
#include <span>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"

class rcContext;

namespace engine {

// Builds one tile of the walkable surface with Recast: the tops of the walkable boxes that reach the
// tile, less the ground under obstacles, kept an agent radius away from every edge.
class NavTileBuilder {
public:
    // The Detour data of one built tile; freed with it unless the surface takes it over.
    class Tile {
    public:
        Tile() = default;
        Tile(unsigned char* data, int size) : data_(data), size_(size) {}
        Tile(Tile&& other) noexcept;
        Tile& operator=(Tile&& other) noexcept;
        Tile(const Tile&) = delete;
        Tile& operator=(const Tile&) = delete;
        ~Tile();

        bool empty() const { return data_ == nullptr; }  // nothing walkable in the tile
        int size() const { return size_; }               // bytes of data
        unsigned char* release();                        // hands the data on; the tile becomes empty

    private:
        unsigned char* data_ = nullptr;
        int size_ = 0;
    };

    explicit NavTileBuilder(const NavSettings& settings);
    ~NavTileBuilder();
    NavTileBuilder(const NavTileBuilder&) = delete;
    NavTileBuilder& operator=(const NavTileBuilder&) = delete;

    // World width of a tile along x and z.
    float tileSize() const;
    // How far outside a tile a box still changes what the tile holds.
    float reach() const;
    // Builds tile (tx, tz) from the surfaces and obstacles that reach it; empty when nothing is walkable.
    Tile build(int tx, int tz, std::span<const NavBox> surfaces, std::span<const NavBox> obstacles);

private:
    NavSettings settings_;
    std::unique_ptr<rcContext> context_;
};

}  // namespace engine
