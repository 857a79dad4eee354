#pragma once
// The thrown corpse's landing ("Scenes/snailCorpse"): a dead snail's shell
// and the blood effect "splatter" that the level bursts around it.
#include "engine/node2d.hpp"

namespace world {

class SnailCorpse : public eng::Node2D {
public:
    SnailCorpse();
    void draw(eng::DrawList& list) override;
};

}  // namespace world
