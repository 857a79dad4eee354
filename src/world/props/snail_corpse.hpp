#pragma once
// The thrown corpse's landing ("Scenes/snailCorpse"): a dead snail's shell
// and the blood effect "splatter" that the level bursts around it.
#include "engine/node2d.hpp"
#include "game/effect_api.hpp"

namespace world {

class Splatter;

class SnailCorpse : public eng::Node2D, public game::BleedsApi {
public:
    SnailCorpse();
    game::SplatterApi* splatter() const override;
    void draw(eng::DrawList& list) override;

private:
    eng::NodeRef<Splatter> splatter_;
};

}  // namespace world
