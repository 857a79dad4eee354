#pragma once
// A blood stain on a wall cell ("blood"): a frame of the wall sheet, turned
// to the tile's flips, kept under the wall map for the rest of the level.
// Frames 0, 1, 6, 7, 12 are for straight walls (drawn along y); 2..5,
// 8..11 and 13..16 for the four outer corners.
#include <optional>

#include "engine/sprite.hpp"

namespace world {

class WallStain : public eng::Sprite {
public:
    static constexpr const char* kSheet = "Assets/Effects/blood_wall/bloodwallsheet.png";
    static constexpr int kZ = 200;

    explicit WallStain(int frame);
    void draw(eng::DrawList& list) override;
};

// The stain frame for a wall tile by the level's theme (one of the set, at
// random), or none for a tile that takes no stain.
std::optional<int> getTextForWallTile(int tile);
// Stains the wall cell under a blood sprite that has just landed, and the
// two cells beside it along the wall; a cell takes a centre stain once per
// level.
void paintWall(const eng::Node2D& sprite, eng::Color bloodColor);

}  // namespace world
