/*
 * Draws the shell and creates its blood effect as a child, so splatter() gives callers an effect
 * that is already placed at the corpse.
 */
#include "world/props/snail_corpse.hpp"

#include "world/props/splatter.hpp"

namespace world {

SnailCorpse::SnailCorpse() : eng::Node2D("snailCorpse") {
    z_index = 2;
    splatter_ = make_child<Splatter>();
}

game::SplatterApi* SnailCorpse::splatter() const { return splatter_.get(); }

void SnailCorpse::draw(eng::DrawList& list) {
    list.circle({0, 0}, 14, {0.42f, 0.36f, 0.22f, 1.0f});
    list.circle({2, -2}, 8, {0.3f, 0.25f, 0.15f, 1.0f});
    list.polygon({{-14, 4}, {-30, 10}, {-26, 0}}, {0.55f, 0.6f, 0.35f, 1.0f});
}

}  // namespace world
