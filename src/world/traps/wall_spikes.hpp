#pragma once
// Urchin spikes on a side wall: always armed, deadly to the player only.
// He may dash away from the wall they sit on, but not walk or dash into them.
#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/object_api.hpp"

namespace world {

class WallSpikes : public eng::Node2D, public game::PlacedApi {
public:
    WallSpikes();
    static constexpr int kVariants = 3;
    int variant = -1;  // which of the three pictures

    void applyPlacement(const gen::PlacedObject& o) override;
    void _ready() override;
    void draw(eng::DrawList& dl) override;

private:
    void touched(eng::Node* a);
    eng::Area2D* area_ = nullptr;
};

}  // namespace world
