#pragma once
// One thrown blood or gut sprite of a blood effect, or a squirted droplet
// ("blood"). Blood sheets have 4 rows; gut sheets at least 16 frames.
#include "engine/sprite.hpp"

namespace world {

class BloodDrop : public eng::Sprite {
public:
    enum class Kind { Blood, Guts, Droplet };
    BloodDrop(std::string name, Kind k);
    Kind kind;
    void draw(eng::DrawList& list) override;
};

}  // namespace world
