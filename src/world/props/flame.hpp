#pragma once
// The burst flame from the level's pools ("Scenes/flameexplode", 16 frames;
// the flame burst gives it a hit area). The small flame of the rotating
// flame thrower is the traps' SmallFlame.
#include <memory>

#include "engine/animated_sprite.hpp"

namespace world {

class Flame : public eng::AnimatedSprite {
public:
    static constexpr int kFrames = 16;
    static constexpr double kFps = 20.0;

    Flame();
    void draw(eng::DrawList& list) override;
};

}  // namespace world
