#pragma once
// Flame sprites from the level's pools: the burst flame ("Scenes/flameexplode",
// 16 frames; the flame burst gives it a hit area) and the small flame of the
// rotating flame thrower ("Scenes/flame", to frame 30).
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

class SmallFlame : public eng::AnimatedSprite {
public:
    static constexpr int kFrames = 31;
    static constexpr double kFps = 30.0;

    SmallFlame();
    void draw(eng::DrawList& list) override;
};

}  // namespace world
