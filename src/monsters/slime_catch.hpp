#pragma once
// What slime and goo blobs share: a touch of the player that catches him
// through the cone of the monster that made the blob, with no line of sight.
#include "engine/area.hpp"

namespace monsters {

// The catch rule of a blob made by `maker`: the area belongs to the player,
// the maker lives and its last blob catch is over a second old. Answers true
// when the player was caught (his "detectable" more than 50 px from the maker).
bool blobCatch(eng::Node* maker, eng::Area2D* area, bool spareSpectral);
// The player's area left a blob: the maker's cone and the maker hear of it.
void blobLeft(eng::Node* maker, eng::Area2D* area);
// The owner an area stands for: its owner, else its parent.
eng::Node* areaOwner(eng::Area2D* area);

}  // namespace monsters
